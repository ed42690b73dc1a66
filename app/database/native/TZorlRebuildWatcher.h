// TZorlRebuildWatcher: what a rebuild running on a native database learns from the
// reference reads: the values whose terms could not be read, and every reference ID read,
// which it checks for repeats.
#pragma once

class TDBMBaseRefFieldType;
class TDBMBasicSimpKeyType;

class TZorlRebuildWatcher {
public:
    virtual void CountLostField(TDBMBaseRefFieldType &value) = 0;
    virtual void CheckReferenceID(TDBMBasicSimpKeyType &value) = 0;

protected:
    ~TZorlRebuildWatcher() = default;
};
