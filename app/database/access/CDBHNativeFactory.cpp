// Plugs the native database into the access layer: temporary databases of the handles
// are native databases, the all-databases view reads its key labels from the built-in
// native definition, and native members tell the view how they sort terms.
#include "database/access/CDBHDatabase.h"
#include "database/access/TAllDBView.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"

void RegisterNativeDatabaseAccess() {
    RegisterNativeRefIDMaker();
    SetNativeDatabaseCreator([]() -> TDBMDataBase * { return new TZorlDataBase(); });
    SetAllDBDefinitionCreator([]() -> TDBMDatabaseDef * {
        auto *def = new TZorlDBMDbDef(nullptr, nullptr);
        def->LoadBuiltIn();
        return def;
    });
    SetAllDBCollationReader([](TDBMDataBase *db) {
        TAllDBCollation c;
        auto *native = dynamic_cast<TZorlDataBase *>(db);
        if (!native)
            return c;
        // The header's language sort type and parameter, and its collation table.
        c.kind = native->Header().value1;
        c.language = native->Header().value2;
        for (size_t i = 0; i < c.table.size(); ++i)
            c.table[i] = native->Header().collation[i];
        return c;
    });
}
