// A second program instance for the sharing tests: opens a native database and follows one
// command per line from standard input, answering each with one line on standard output.
//   open <base> <requested mode> <sharing mode>   create <base>
//   write <subject>   (a write bracket that logs an added record 4242 and sets the subject)
//   add <text>        (a write bracket that adds a reference record holding the text; answers
//                     its record number)
//   ref <id> <author> (stores a reference with that ID and author; answers its record number)
//   refs <prefix> <n> (adds references 1..n of the prefix, one write bracket each; answers
//                     how many were stored, or "error <code> at <i>")
//   stream <prefix> <n> (as refs, but answers "stored <i>" after each reference is stored,
//                     then "done"; the crash tests kill it on the way)
//   check <prefix> <n> (reads references 1..n of the prefix back; answers 0 or what differs)
//   verify            (the database's structure check; answers 0 or the code and what it found)
//   subject           (a read bracket; answers the subject)
//   hold / release    (begin a read bracket and keep it / end it)
//   gate / ungate     (begin a write bracket and keep it / end it)
//   killat <n>        (the process kills itself right after its n-th sync from now on)
//   close             quit
// The first argument, when given, is the lock wait limit in milliseconds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "kf_engine.h"

int main(int argc, char **argv) {
    if (argc > 1)
        TZorlLockFile::SetWaitLimitMs(std::atoi(argv[1]));
    TZorlDataBase *db = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::string answer = "0";
        int rc = 0;
        if (cmd == "open" || cmd == "create") {
            std::string base;
            int mode = 4, sharing = 2;
            in >> base >> mode >> sharing;
            SetSharingMode(sharing);
            delete db;
            db = new TZorlDataBase();
            db->SetPath(base);
            answer = std::to_string(cmd == "open" ? db->Open(mode) : db->Create(mode));
        } else if (!db) {
            answer = "no database";
        } else if (cmd == "write") {
            std::string subject;
            std::getline(in >> std::ws, subject);
            TDBMFileTransactionHandler *h = db->GetTransactionHandler();
            h->BeginWrite(&rc);
            if (rc == 0) {
                db->GetChangeLogMgr()->AddRecordChange(4242, 1, 0);
                db->Header().subject = subject;
                h->EndWrite(&rc);
            }
            answer = std::to_string(rc);
        } else if (cmd == "add") {
            std::string text;
            std::getline(in >> std::ws, text);
            TDBMFileTransactionHandler *h = db->GetTransactionHandler();
            h->BeginWrite(&rc);
            uint32_t rec = 0;
            int seq = db->GetFileNumber(TZorlDataBase::kSeqIndex);
            int data = db->GetFileNumber(TZorlDataBase::kDataFile);
            if (rc == 0) {
                rc = AddSerialRecord(seq, data, rec, kZorlRecReference);
                std::string image(5, '\0');
                for (int i = 0; i < 4; ++i)
                    image[size_t(i)] = char(rec >> (8 * i));
                image[4] = char(kZorlRecReference);
                image += text;
                if (rc == 0)
                    rc = WriteDataRecord(seq, data, image.data(), rec, int(image.size()));
                if (rc == 0)
                    db->GetChangeLogMgr()->AddRecordChange(rec, 1, 0);
                h->EndWrite(&rc);
            }
            answer = rc ? "error " + std::to_string(rc) : std::to_string(rec);
        } else if (cmd == "ref") {
            std::string id, author;
            in >> id;
            std::getline(in >> std::ws, author);
            TDBMReference ref(TDBMDataBase::kGenericType);
            auto label = std::make_unique<TDBMRefLabelType>();
            label->SetText(TDBMString(id));
            ref.SetField(2, std::move(label));
            auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
            authors->AddTerm(TDBMBasicSimpKeyType(TDBMString(author)));
            ref.SetField(4, std::move(authors));
            TDBMRecNum rec;
            rc = db->AddReference(rec, ref);
            answer = rc ? "error " + std::to_string(rc) : std::to_string(rec.Get());
        } else if (cmd == "refs") {
            std::string prefix;
            int n = 0;
            in >> prefix >> n;
            int stored = 0;
            for (int i = 1; i <= n && rc == 0; ++i) {
                TDBMReference ref = PeerReference(prefix, i);
                TDBMRecNum rec;
                rc = db->AddReference(rec, ref);
                if (rc == 0)
                    ++stored;
                else
                    answer = "error " + std::to_string(rc) + " at " + std::to_string(i);
            }
            if (rc == 0)
                answer = std::to_string(stored);
        } else if (cmd == "stream") {
            std::string prefix;
            int n = 0;
            in >> prefix >> n;
            for (int i = 1; i <= n; ++i) {
                TDBMReference ref = PeerReference(prefix, i);
                TDBMRecNum rec;
                if ((rc = db->AddReference(rec, ref)) != 0)
                    break;
                std::cout << "stored " << i << std::endl;
            }
            answer = rc ? "error " + std::to_string(rc) : "done";
        } else if (cmd == "check") {
            std::string prefix;
            int n = 0;
            in >> prefix >> n;
            rc = db->BeginRead();
            answer = rc ? "read bracket " + std::to_string(rc) : "0";
            for (int i = 1; i <= n && rc == 0 && answer == "0"; ++i) {
                std::string wrong = CheckPeerReference(*db, prefix, i);
                if (!wrong.empty())
                    answer = wrong;
            }
            if (rc == 0)
                db->EndRead();
        } else if (cmd == "verify") {
            std::string problem;
            rc = db->VerifyFiles(&problem);
            answer = rc ? std::to_string(rc) + " " + problem : "0";
        } else if (cmd == "subject") {
            rc = db->BeginRead();
            std::string subject;
            db->GetDatabaseSubject(subject);
            db->EndRead();
            answer = rc ? std::to_string(rc) : subject;
        } else if (cmd == "hold") {
            db->GetTransactionHandler()->BeginRead(&rc);
            answer = std::to_string(rc);
        } else if (cmd == "release") {
            db->GetTransactionHandler()->EndRead(&rc);
            answer = std::to_string(rc);
        } else if (cmd == "gate") {
            db->GetTransactionHandler()->BeginWrite(&rc);
            answer = std::to_string(rc);
        } else if (cmd == "ungate") {
            db->GetTransactionHandler()->EndWrite(&rc);
            answer = std::to_string(rc);
        } else if (cmd == "killat") {
            // The process kills itself right after its n-th sync from now on.
            int n = 0;
            in >> n;
            auto left = std::make_shared<int>(n);
            ZorlEngineContext()->afterSync = [left](const std::string &) {
                if (--*left == 0)
                    ::raise(SIGKILL);
            };
        } else if (cmd == "close") {
            answer = std::to_string(db->Close());
        } else if (cmd == "quit") {
            break;
        } else {
            answer = "unknown";
        }
        std::cout << answer << std::endl;
    }
    delete db;
    return 0;
}
