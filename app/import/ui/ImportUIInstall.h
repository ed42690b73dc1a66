// Hooks the import windows and automation objects into the program: File > Import Text
// File... (40036) opens the import dialog, and start-up registers the automation import
// classes. Called once, after the application object is made and before InitInstance.
#pragma once

class CZorlApp;

void InstallImportUI(CZorlApp &app);
