"""The content installation's progress window as a person sees it during a set-up with the
full user interface: "Vellicor Setup" with the current operation's text and bar and the
overall bar comes up while a large style set is unpacked, and goes when the run ends with
every file in place."""

import os
import zipfile

from screen import SLOW, Screen, build_program, check, skip_unless_built

RUNNER = build_program("bin", "vl-setup-run")
skip_unless_built(RUNNER)

FILES = 20000
with Screen("setup_progress") as s:
    root = os.path.join(s.home, "machine")
    app = os.path.join(root, "app") + "/"
    os.makedirs(app + "Product-Support")
    with zipfile.ZipFile(app + "Product-Support/Styles.dat", "w") as z:
        for i in range(FILES):
            z.writestr(f"Styles/f{i // 500}/s{i}.os", f"style {i}\n" * 20)
    env = {"VELLICOR_CONFIG_DIR": os.path.join(root, "config"), "VELLICOR_DATA_DIR": os.path.join(root, "data"),
           "TMPDIR": s.home}
    prog = s.run([RUNNER, "--screen", "--root", root, "--property", "ProductCode={P}", "--property",
                  "INSTALLDIR=" + app, "--property", "UILevel=5", "--property", "MOVECONTENT=0",
                  "KWGatherRequiredInformation", "KWInstallContentFiles"], env=env)
    d = s.wait_for(lambda d: d.window("Vellicor Setup") and d, "the progress window", prog=prog, seconds=30 * SLOW)
    top = d.window("Vellicor Setup")
    inner = d.inside(top)
    for text in ("Current Operation", "Overall Progress"):
        box = inner.one(kind="widget", text=text)
        check(box and box["visible"], f"the group {text!r}", d)
    bars = [r for r in inner.find(kind="widget", id=5000) + inner.find(kind="widget", id=5001) if r["visible"]]
    check(len(bars) >= 2 and all(b["w"] > top["w"] // 2 for b in bars), "two wide progress bars", d)
    d = s.wait_for(lambda d: (t := d.one(kind="widget", id=5002)) and t["text"].endswith("...") and d,
                   "the current operation's text", prog=prog, seconds=30 * SLOW)
    out = s.ended(prog, 120 * SLOW, "the set-up to end")
    check(prog.proc.returncode == 0, f"vl-setup-run failed:\n{out}")
    count = sum(len(files) for _, _, files in os.walk(app + "Styles"))
    check(count == FILES, f"{count} of {FILES} styles installed")
print("1 passed, 0 failed")
