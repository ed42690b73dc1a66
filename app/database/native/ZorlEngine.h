// What the native databases of a process share: the keyed-file engine instance they run on
// and the program-wide sharing mode. The first database object starts the engine (or joins
// an engine another part of the program started), the last one stops what it started.
//
// Contract: user-interface thread only; nothing here is locked.
#pragma once

struct KfEngineContext;

// Program-wide sharing mode: 1 single user (initially), 2 shared.
void SetSharingMode(int mode);
int GetSharingMode();

// Counts a database object in; the first one starts the engine (120 node buffers, 252 file
// numbers, 16 sectors, 20 data buffers, options 641) or shares the one already running.
void ZorlEngineAcquire();
// Counts a database object out; the last one stops the engine if it started it.
void ZorlEngineRelease();
// The engine context the native databases use (none before the first object, or when the
// engine could not be started).
KfEngineContext *ZorlEngineContext();
// 0, or the engine's code when it could not be started.
int ZorlEngineStartCode();
// Makes the native databases' engine instance current, so that other engine users of the
// process are not disturbed.
void ZorlUseEngine();
