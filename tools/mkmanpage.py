#!/usr/bin/env python3
"""Writes the manual page of the qv700 command from its own --help texts.

    mkmanpage.py QV700_PROGRAM OUTPUT_FILE VERSION

Every command and sub-command is asked for its help (`qv700 ... --help`), so
the page always says what the built program does. The texts go into the page
as they are, with the characters that roff would read as requests escaped.
"""

import os
import re
import subprocess
import sys

SUBCOMMAND_LINE = re.compile(r"^  (\S+)\s{2,}(.*)$")


def run_help(program, words):
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    done = subprocess.run([program, *words, "--help"], capture_output=True, text=True, env=env, check=False)
    if done.returncode != 0:
        raise SystemExit(f"{program} {' '.join(words)} --help failed: {done.stderr.strip()}")
    # The usage line names the program by the path it was started with.
    return done.stdout.replace(program, "qv700")


def subcommands(help_text):
    names = []
    inside = False
    for line in help_text.splitlines():
        if line.startswith("Subcommands:"):
            inside = True
            continue
        if inside:
            match = SUBCOMMAND_LINE.match(line)
            if match:
                names.append(match.group(1))
            elif line.strip() == "":
                continue
            else:
                inside = False
    return names


def roff(text):
    out = []
    for line in text.rstrip("\n").splitlines():
        line = line.replace("\\", "\\e")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return "\n".join(out)


def collect(program, words, depth, sections):
    text = run_help(program, words)
    if words:
        sections.append((" ".join(words), text))
    if depth < 3:
        for name in subcommands(text):
            collect(program, [*words, name], depth + 1, sections)
    return text


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    program, output, version = sys.argv[1:]
    sections = []
    top = collect(program, [], 0, sections)
    summary = top.splitlines()[0].strip() if top.strip() else "QV700 suite"
    page = [
        f'.TH QV700 1 "" "QV700 {version}" "QV700 suite"',
        ".SH NAME",
        f"qv700 \\- {roff(summary)}",
        ".SH SYNOPSIS",
        ".B qv700",
        "[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]",
        ".SH DESCRIPTION",
        "The command line of the QV700 suite: the same stores, program files, archives and CSV exchange",
        "as the launcher and its editors, for scripts and for work without a desktop.",
        ".PP",
        ".nf",
        roff(top),
        ".fi",
        ".SH COMMANDS",
    ]
    for name, text in sections:
        page += [f".SS {roff(name)}", ".nf", roff(text), ".fi"]
    page += [
        ".SH ENVIRONMENT",
        ".TP",
        ".B QV700_DATA_DIR",
        "The data root: the store database and the stores' files (default: the user's data folder).",
        ".TP",
        ".B QV700_INSTALL_DIR",
        "The installation: models, language texts and manuals (default: found from the program's folder).",
        ".SH SEE ALSO",
        "The tool manual, opened from the launcher's Help button.",
        "",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
