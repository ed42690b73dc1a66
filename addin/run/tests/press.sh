#!/usr/bin/env bash
# penroost-run press runs only the add-in's 60 command exports: the library's own entry
# points and unknown names are refused before anything is loaded.
set -euo pipefail
run=$1
fail() { echo "FAIL: $*"; exit 1; }

for name in DllUnregisterServer DllRegisterServer DllGetClassObject QWFormatBibliography VLGoToVellicor ""; do
    set +e
    err=$("$run" press "$name" /nonexistent/libpenroost.so 2>&1 >/dev/null)
    code=$?
    set -e
    [ "$code" -eq 2 ] || fail "'$name' gave $code, not the refusal"
    printf '%s\n' "$err" | grep -F "is not a command of the add-in; refused" >/dev/null || fail "'$name': $err"
done

# A real command name gets as far as loading the library it was given.
set +e
err=$("$run" --press VLFormatBibliography /nonexistent/libpenroost.so 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 1 ] || fail "VLFormatBibliography with a missing library gave $code"
printf '%s\n' "$err" | grep -F "cannot load /nonexistent/libpenroost.so" >/dev/null || fail "$err"

# Pressed for real, the library's command runs and, with no document window, says so.
out=$("$run" press VLFormatBibliography 2>&1)
printf '%s\n' "$out" | grep -F "pressed VLFormatBibliography" >/dev/null || fail "$out"
printf '%s\n' "$out" | grep -F "a document window is not active" >/dev/null || fail "$out"
# The instant-formatting dialog's answer is on or off; anything else is refused before any file is read.
set +e
err=$("$run" press VLInstantFormattingDlg /nonexistent/in.docx -o /nonexistent/out.docx --instant maybe 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 2 ] || fail "--instant maybe gave $code"
printf '%s\n' "$err" | grep -F -- "--instant takes on or off" >/dev/null || fail "$err"
echo OK
