// The version note every program and library of the system carries: an ELF note (section
// ".note.vellicor.version", owner "Vellicor", type 1) whose descriptor is "Name=Text" entries,
// each ended by a NUL. VL_VERSION_NOTE("12.0.0.2401", "Vellicor") puts one with "FileVersion"
// and "ProductName" into the object it is compiled in (once per program or library). The
// installer's version reader (CFileVersionInfo) reads it back.
#pragma once

#define VL_VERSION_NOTE(fileVersion, productName)                                                            \
    __asm__(".pushsection .note.vellicor.version,\"a\",%note\n"                                              \
            ".balign 4\n"                                                                                    \
            ".long 9\n"                                                                                      \
            ".long 2f - 1f\n"                                                                                \
            ".long 1\n"                                                                                      \
            ".asciz \"Vellicor\"\n"                                                                          \
            ".balign 4\n"                                                                                    \
            "1: .asciz \"FileVersion=" fileVersion "\"\n"                                                    \
            ".asciz \"ProductName=" productName "\"\n"                                                       \
            "2: .balign 4\n"                                                                                 \
            ".popsection\n")
