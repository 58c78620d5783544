"""Plants simple faults one at a time in one source file and lists those the tests let pass.

Run through scripts/mutate, which installs what it needs first. The tree is copied (the files git
tracks, as they stand in the working tree) into build-mutate/src and built there with the
sanitizers, like the test command; the working tree itself is never changed. Each fault is one
small edit of one line of the copy: a number changed, a comparison flipped, a `+` for a `-` or
the other way round, or a statement removed. The copy is rebuilt, the chosen tests are run, and
the fault is

  killed      when a test fails, crashes or runs far longer than without the fault,
  not built   when the edit does not compile (no test can see it),
  survived    when every test still passes: a gap, or an edit that changes nothing.

The survivors are printed and kept in build-mutate/survivors/<file>.txt (or under --work).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Set by main(): the copy of the tree and its build (--work, default build-mutate).
WORK = SRC = BUILD = ""

# Binary operators are written with a space on each side in this tree; requiring the spaces
# keeps templates, includes, shifts and arrows out of the comparisons.
COMPARISONS = [(" <= ", " < "), (" >= ", " > "), (" < ", " <= "), (" > ", " >= "), (" == ", " != "),
               (" != ", " == ")]
ARITHMETIC = [(" + ", " - "), (" - ", " + ")]
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][-+]?\d+)?|\d*\.\d+(?:[eE][-+]?\d+)?|\d+)"
                    r"([uUlLfF]*)(?![\w.])")
STATEMENT_SKIP = re.compile(r"^(?:return\b|case\b|default\b|else\b|do\b|for\b|while\b|if\b|switch\b|"
                            r"using\b|typedef\b|namespace\b|template\b|static_assert\b|#|//|\}|\{)")


def blank_strings_and_comments(line, in_block):
    """The line with string and character literals and comments replaced by spaces (so that no
    fault is planted inside them), and whether a block comment is still open at its end."""
    out = []
    i = 0
    n = len(line)
    while i < n:
        if in_block:
            end = line.find("*/", i)
            if end < 0:
                out.append(" " * (n - i))
                return "".join(out), True
            out.append(" " * (end + 2 - i))
            i = end + 2
            in_block = False
            continue
        c = line[i]
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        if line.startswith("/*", i):
            in_block = True
            out.append("  ")
            i += 2
            continue
        if c in "\"'":
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
            i = j
            continue
        out.append(c)
        i += 1
    return "".join(out), in_block


def changed_number(text, suffix):
    """Another value for a literal: 0 and 1 swap, other integers grow by one, a real number
    doubles (0.0 becomes 1.0)."""
    if text.lower().startswith("0x"):
        return "0x%X" % (int(text, 16) + 1) + suffix
    if "." in text or "e" in text.lower():
        value = float(text)
        return (repr(value * 2) if value != 0 else "1.0") + suffix
    value = int(text)
    return str({0: 1, 1: 0}.get(value, value + 1)) + suffix


def mutants(lines, first, last):
    """Every fault of the file: (line number, description, new line)."""
    found = []
    in_block = False
    for number, line in enumerate(lines, 1):
        code, in_block = blank_strings_and_comments(line, in_block)
        if number < first or number > last:
            continue
        stripped = code.strip()
        if not stripped or (stripped.startswith("#") and not stripped.startswith("#define")):
            continue
        for match in NUMBER.finditer(code):
            # The size of a local array rarely shows (a larger buffer is as good); numbers in
            # code and in the values of constants do.
            if (code[match.start() - 1:match.start()] == "[" and code[match.end():match.end() + 1] == "]" and
                    "=" not in code[:match.start()]):
                continue
            new = changed_number(match.group(1), match.group(2))
            edited = line[:match.start()] + new + line[match.end():]
            found.append((number, "%s -> %s" % (match.group(0), new), edited))
        for old, new in COMPARISONS + ARITHMETIC:
            # With its spaces each operator matches only itself (" < " is not in " <= " or " << ").
            at = code.find(old)
            while at >= 0:
                edited = line[:at] + new + line[at + len(old):]
                found.append((number, "'%s' -> '%s'" % (old.strip(), new.strip()), edited))
                at = code.find(old, at + 1)
        if stripped.endswith(";") and not STATEMENT_SKIP.match(stripped) and not stripped.startswith("for ("):
            # A line that opens or closes a bracket of a longer statement is not a statement.
            if code.count("(") == code.count(")") and code.count("{") == code.count("}"):
                indent = line[:len(line) - len(line.lstrip())]
                found.append((number, "statement removed", indent + ";\n"))
    return found


def run(cmd, timeout=None, cwd=None):
    try:
        r = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                           text=True, errors="replace")
        return r.returncode, r.stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout if isinstance(e.stdout, str) else (e.stdout or b"").decode("utf-8", "replace")
        return None, out


def copy_tree():
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, stdout=subprocess.PIPE, check=True).stdout
    wanted = set()
    for name in files.decode().split("\0"):
        if not name:
            continue
        wanted.add(name)
        source = os.path.join(ROOT, name)
        target = os.path.join(SRC, name)
        if not os.path.isfile(source):
            continue  # deleted in the working tree
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # Only what changed is copied again, so that the build keeps what it has. The copy is
        # stamped now, not with the source's time: an object built from the previous copy after
        # the source was edited would otherwise look newer than the change and not be rebuilt.
        if (not os.path.exists(target) or os.path.getsize(target) != os.path.getsize(source) or
                open(target, "rb").read() != open(source, "rb").read()):
            shutil.copy(source, target)


def test_programs(path):
    top = path.split("/", 1)[0]
    return ["test_" + top] if os.path.isdir(os.path.join(ROOT, "tests", top)) else []


def run_tests(programs, gtest_filter, timeout):
    env_cmd = ["env", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "BRIGHTMEADOW_DEVICE=record"]
    for program in programs:
        cmd = env_cmd + [os.path.join(BUILD, "tests", program), "--gtest_brief=1"]
        if gtest_filter:
            cmd.append("--gtest_filter=" + gtest_filter)
        code, out = run(cmd, timeout=timeout, cwd=os.path.join(BUILD, "tests"))
        if code is None:
            return "timeout", out
        if code != 0:
            return "failed", out
    return "passed", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file", help="source file, from the top of the tree (e.g. engine/graphics/Txb.cpp)")
    parser.add_argument("filter", nargs="?", default="", help="gtest filter of the tests to run (default: all)")
    parser.add_argument("--tests", default="", help="test programs to run, comma separated "
                        "(default: test_<the file's folder>)")
    parser.add_argument("--lines", default="", help="only the lines A-B of the file")
    parser.add_argument("--sanitize", default="ON", choices=["ON", "OFF"], help="build with the sanitizers")
    parser.add_argument("--work", default="build-mutate", help="folder of the copy and its build, from the top "
                        "of the tree (runs in parallel each need their own)")
    args = parser.parse_args()
    global WORK, SRC, BUILD
    WORK = os.path.join(ROOT, args.work)
    SRC = os.path.join(WORK, "src")
    BUILD = os.path.join(WORK, "build")

    path = os.path.relpath(os.path.abspath(args.file), ROOT) if os.path.exists(args.file) else args.file
    if not os.path.isfile(os.path.join(ROOT, path)):
        sys.exit("mutate: no such file: " + args.file)
    programs = [p for p in args.tests.split(",") if p] if args.tests else test_programs(path)
    if not programs:
        sys.exit("mutate: no test program for %s; name one with --tests" % path)
    first, last = 1, 10 ** 9
    if args.lines:
        m = re.fullmatch(r"(\d+)-(\d+)", args.lines)
        if not m:
            sys.exit("mutate: --lines takes A-B")
        first, last = int(m.group(1)), int(m.group(2))

    os.makedirs(SRC, exist_ok=True)
    copy_tree()
    target = os.path.join(SRC, path)
    original = open(target).read()
    lines = original.splitlines(keepends=True)
    faults = mutants(lines, first, last)
    print("mutate: %s, %d faults, tests %s %s" % (path, len(faults), ",".join(programs), args.filter or "(all)"),
          flush=True)

    code, out = run(["cmake", "-S", SRC, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                     "-DBM_SANITIZE=" + args.sanitize, "-DBM_WERROR=OFF", "-DBM_TESTS=ON"])
    if code != 0:
        sys.exit("mutate: cmake failed\n" + out)
    build = ["ninja", "-C", BUILD, "-j%d" % (os.cpu_count() or 2)] + programs
    code, out = run(build)
    if code != 0:
        sys.exit("mutate: the tree does not build as it is\n" + out[-4000:])
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=%s/tests/lsan.supp:print_suppressions=0" % SRC)
    started = time.time()
    verdict, out = run_tests(programs, args.filter, None)
    baseline = time.time() - started
    if verdict != "passed":
        sys.exit("mutate: the tests fail without a fault\n" + out[-4000:])
    # A fault that makes the tests loop is killed once they take far longer than they did.
    timeout = max(30.0, baseline * 5)

    survivors = []
    counts = {"killed": 0, "not built": 0, "survived": 0}
    try:
        for index, (number, what, edited) in enumerate(faults, 1):
            mutated = lines[:number - 1] + [edited] + lines[number:]
            with open(target, "w") as f:
                f.write("".join(mutated))
            code, _ = run(build)
            if code != 0:
                verdict = "not built"
            else:
                verdict, _ = run_tests(programs, args.filter, timeout)
                verdict = "survived" if verdict == "passed" else "killed"
            counts[verdict] += 1
            line = "%s:%d: %s" % (path, number, what)
            print("[%d/%d] %-9s %s" % (index, len(faults), verdict, line), flush=True)
            if verdict == "survived":
                survivors.append(line + "\n    " + edited.strip())
    finally:
        with open(target, "w") as f:
            f.write(original)

    os.makedirs(os.path.join(WORK, "survivors"), exist_ok=True)
    report = os.path.join(WORK, "survivors", path.replace("/", "_") + ".txt")
    with open(report, "w") as f:
        f.write("".join(s + "\n" for s in survivors))
    print("mutate: %d faults: %d killed, %d survived, %d not built; survivors in %s" %
          (len(faults), counts["killed"], counts["survived"], counts["not built"], os.path.relpath(report, ROOT)))
    for s in survivors:
        print("  " + s)


if __name__ == "__main__":
    main()
