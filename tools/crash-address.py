#!/usr/bin/env python3
"""Turns offsets in Velkarn.dll, as a crash log gives them (Velkarn.dll+0x1eeb), into the
functions and source lines of the release's PDB, innermost inlined function first, in the words
the fake game's crash report and the Windows debug-help library use:

    Velkarn.dll+0x1eeb BindToHandle script/BindScriptObject.cpp:20, inlined in BindScriptObject ...

It reads the PDB through llvm-pdbutil-14 (its line tables, procedures and inline sites) and
works the inline sites' line annotations out itself: llvm-symbolizer-14 reads them one range
late and names the line after the one that faulted.
"""
import argparse
import os
import re
import subprocess
import sys

PDBUTIL = "llvm-pdbutil-14"


def refuse(text):
    print(f"tools/crash-address.py: {text}", file=sys.stderr)
    sys.exit(2)


def dump(pdb, *what):
    result = subprocess.run([PDBUTIL, "dump", *what, pdb], capture_output=True, text=True,
                            errors="replace")
    if result.returncode != 0:
        refuse(f"{PDBUTIL} cannot read {pdb}: {result.stderr.strip()}")
    return result.stdout.splitlines()


def shown_path(path):
    return path.replace("\\", "/")


class Pdb:
    def __init__(self, pdb):
        self.text_rva = self.read_text_rva(dump(pdb, "--section-headers"))
        self.lines = {}  # module -> [(start, end, file, [(offset, line)])]
        self.inlinee_files = {}  # (module, inlinee id) -> (file, base line)
        self.procs = []  # (start, end, name, module, [inline sites])
        self.read_lines(dump(pdb, "-l"))
        self.read_inlinees(dump(pdb, "--il"))
        self.read_symbols(dump(pdb, "--symbols"))

    @staticmethod
    def read_text_rva(lines):
        for i, line in enumerate(lines):
            if line.strip() == ".text name":
                return int(lines[i + 2].split()[0], 16)
        refuse("the PDB names no .text section")

    def read_lines(self, lines):
        module = file = None
        block = None
        for line in lines:
            if m := re.match(r"\s*Mod (\d+) \|", line):
                module = int(m.group(1))
            elif m := re.match(r"(\S.*) \((MD5: [0-9A-F]+|no checksum)\)$", line):
                file = m.group(1)
            elif m := re.match(r"\s+0001:([0-9A-F]+)-([0-9A-F]+), line/addr entries", line):
                block = (int(m.group(1), 16), int(m.group(2), 16), file, [])
                self.lines.setdefault(module, []).append(block)
            elif block and re.match(r"\s+\d+ [0-9A-F]+ ", line):
                items = line.split()
                for i in range(0, len(items) - 1, 3):
                    block[3].append((int(items[i + 1], 16), int(items[i])))

    def read_inlinees(self, lines):
        module = None
        for line in lines:
            if m := re.match(r"\s*Mod (\d+) \|", line):
                module = int(m.group(1))
            elif m := re.match(r"\s+0x([0-9A-F]+) \|\s+(\d+) \| (.*) \((MD5: [0-9A-F]+|no checksum)\)$",
                               line):
                self.inlinee_files[(module, int(m.group(1), 16))] = (m.group(3), int(m.group(2)))

    def read_symbols(self, lines):
        module = None
        proc = None
        site = None
        sites = {}  # record offset -> site, within one module
        record = None
        for line in lines:
            if m := re.match(r"\s*Mod (\d+) \|", line):
                module, proc, site, sites = int(m.group(1)), None, None, {}
                continue
            if m := re.match(r"\s+(\d+) \| (S_\w+) \[size = \d+\](?: `(.*)`)?", line):
                record, kind, name = int(m.group(1)), m.group(2), m.group(3)
                site = None
                if kind in ("S_GPROC32", "S_LPROC32"):
                    proc = {"name": name, "module": module, "sites": [], "start": None}
                    self.procs.append(proc)
                    sites = {record: proc}
                elif kind == "S_INLINESITE":
                    site = {"record": record, "parent": None, "inlinee": None, "name": None,
                            "ranges": [], "line": 0, "code": 0}
                continue
            if proc is not None and proc["start"] is None and (
                    m := re.search(r"addr = 0001:(\d+), code size = (\d+)", line)):
                proc["start"], proc["end"] = int(m.group(1)), int(m.group(1)) + int(m.group(2))
            elif site is not None and (
                    m := re.search(r"inlinee = 0x([0-9A-F]+) \((.*)\), parent = (\d+)", line)):
                site["inlinee"], site["name"] = int(m.group(1), 16), m.group(2)
                site["parent"] = sites.get(int(m.group(3)))
                _, site["line"] = self.inlinee_files.get((module, site["inlinee"]), ("", 0))
                sites[site["record"]] = site
                proc["sites"].append(site)
            elif site is not None and (m := re.match(r"\s+[0-9A-F]{4,}\s+((code|line) .*)", line)):
                self.annotate(site, m.group(1))

    # The annotations as the compiler writes them: a line change applies to the range that the
    # next code offset starts; "code end" gives the length of the range last started.
    @staticmethod
    def annotate(site, text):
        if m := re.match(r"code end 0x([0-9A-F]+)", text):
            if site["ranges"]:
                start, _, line = site["ranges"][-1]
                site["ranges"][-1] = (start, int(m.group(1), 16), line)
            return
        if m := re.search(r"line (\d+) \(([+-]\d+)\)", text):
            site["line"] += int(m.group(2))
        if m := re.match(r"code 0x([0-9A-F]+)", text):
            code = int(m.group(1), 16)
            if site["ranges"] and site["ranges"][-1][1] is None:
                start, _, line = site["ranges"][-1]
                site["ranges"][-1] = (start, code, line)
            site["ranges"].append((code, None, site["line"]))

    def frames(self, offset):
        """(function, file, line) innermost first, for an offset into .text."""
        proc = next((p for p in self.procs
                     if p["start"] is not None and p["start"] <= offset < p["end"]), None)
        if proc is None:
            return []
        at = offset - proc["start"]
        inner = None
        for site in proc["sites"]:
            if any(start <= at < (end if end is not None else proc["end"] - proc["start"])
                   for start, end, _ in site["ranges"]):
                inner = site  # sites come outermost first: the last that holds it is innermost
        frames = []
        site = inner
        while site is not None and site is not proc:
            line = next(l for start, end, l in site["ranges"]
                        if start <= at < (end if end is not None else proc["end"] - proc["start"]))
            file, _ = self.inlinee_files.get((proc["module"], site["inlinee"]), ("", 0))
            frames.append((site["name"], shown_path(file), line))
            site = site["parent"]
        frames.append((proc["name"], *self.proc_line(proc["module"], offset)))
        return frames

    def proc_line(self, module, offset):
        for start, end, file, entries in self.lines.get(module, []):
            if start <= offset < end:
                # Of two entries at one address, the first holds, as in the debug-help library.
                best = (-1, 0)
                for address, line in entries:
                    if best[0] < address <= offset:
                        best = (address, line)
                return shown_path(file), best[1]
        return "", 0


def main():
    parser = argparse.ArgumentParser(
        prog="tools/crash-address.py",
        description="Names offsets into the plugin's DLL (Velkarn.dll+0x1eeb) by function and "
        "source line from its PDB, innermost inlined function first, as the crash report does. "
        "With no offset given, reads them from standard input, one a line.")
    parser.add_argument("dll", help="the release's Velkarn.dll, its Velkarn.pdb beside it")
    parser.add_argument("offsets", nargs="*",
                        help="offsets in hex, 0x optional, or as the log gives them: Velkarn.dll+0x1eeb")
    arguments = parser.parse_args()
    pdb = os.path.splitext(arguments.dll)[0] + ".pdb"
    if not os.path.isfile(pdb):
        refuse(f"no {pdb} beside the DLL")
    offsets = arguments.offsets or sys.stdin.read().split()
    read = Pdb(pdb)
    name = os.path.basename(arguments.dll)
    for text in offsets:
        # As a crash log writes it, Velkarn.dll+0x1eeb, or the offset alone.
        offset = re.sub(r"^[^+]*\+", "", text)
        if not re.fullmatch(r"(0[xX])?[0-9a-fA-F]{1,8}", offset):
            refuse(f"not an offset in hex: {text!r}")
        rva = int(offset, 16)
        frames = read.frames(rva - read.text_rva)
        # A line 0 is code of no line, which the debug-help library leaves unplaced.
        shown = ", inlined in ".join(f"{f} {file}:{line}" if line else f
                                     for f, file, line in frames)
        print(f"{name}+0x{rva:x} {shown or '(no symbols)'}")


if __name__ == "__main__":
    main()
