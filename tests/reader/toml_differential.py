#!/usr/bin/env python3
"""Reads small random TOML documents through the fake game's reader and through Python's tomllib,
and fails on any document the two read differently: one accepts what the other refuses, or both
read it and their values differ.

Each seed makes its own documents, the same on every run. The one difference allowed is a
document past the reader's bounds (nesting, key parts, items), which it refuses as such.

usage: toml_differential.py [--reader PATH] [--seed N]... [--count M] [--save DIR] [--show N]
Without --reader it only writes the documents to DIR (the fuzzer's seeds).
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tomllib

DEFAULT_SEEDS = [1, 2, 3, 4, 5, 6]
DEFAULT_COUNT = 1000

# Few names, so that tables and keys meet and clash; written bare, quoted and literal.
KEYS = ["a", "b", "c", "step", "\"a\"", "'b'", "\"x y\"", "\"\u00e9\"", "1", "true", "\"\"",
        "\"a.b\"", "-", "_", "'c'", "\"\\u0061\""]
INTEGERS = ["0", "7", "-1", "+42", "1_000", "0xDEAD_beef", "0o755", "0b1011", "-0", "+0",
            "9223372036854775807", "-9223372036854775808", "9223372036854775808",
            "18446744073709551615", "18446744073709551616", "0b1" + "0" * 64, "0b1" + "0" * 63,
            "0x1" + "0" * 16, "0xFFFFFFFFFFFFFFFF", "0o1" + "0" * 22, "01", "0x", "1__0", "_1",
            "1_", "+0x1", "0X1", "0b2", "0o8"]
FLOATS = ["1.5", "-0.0", "+0.0", "1e10", "6.02E+23", "1_0.0_1", "inf", "-inf", "+nan", "nan",
          "1e007", "5e-324", "1e400", "1.", ".5", "1e", "Inf", "1.e5", "0.1_", "00.1", "1e_1"]
DATES = ["1979-05-27T07:32:00Z", "1979-05-27 07:32:00.999999-07:00", "1979-05-27T00:32:00.5",
         "1979-05-27", "07:32:00", "00:32:00.123456789", "1979-05-27t07:32:00z",
         "2000-02-29", "1979-02-30", "1979-05-27T25:00:00", "07:32", "1979-05-27T07:32:00+24:00",
         "1979-5-27"]
ESCAPES = ["\\n", "\\t", "\\\"", "\\\\", "\\u00e9", "\\U0001F600", "\u00e9", "x", " ", "\\b",
           "\\f", "\\r", "'", "#", "=", "\\x41", "\\uD800", "\\", "\t"]


class Document:
    def __init__(self, rng):
        self.rng = rng
        self.nl = rng.choice(["\n", "\r\n"])

    def newline(self):
        if self.rng.random() < 0.05:
            return self.rng.choice(["\n", "\r\n"])
        return self.nl

    def key(self):
        parts = [self.rng.choice(KEYS) for _ in range(self.rng.choice([1, 1, 1, 2, 2, 3]))]
        return self.rng.choice([".", " . ", "."]).join(parts)

    def string(self):
        r = self.rng
        kind = r.randrange(5)
        body = "".join(r.choice(ESCAPES) for _ in range(r.randrange(4)))
        if kind == 0:
            return '"' + body + '"'
        if kind == 1:
            return "'" + body.replace("'", "") + "'"
        if kind == 2:
            first = self.newline() if r.random() < 0.6 else ""
            end = r.choice(["", "\\" + self.newline() + "   ", self.newline(), '"', '""'])
            return '"""' + first + body + self.newline() + body + end + '"""'
        if kind == 3:
            first = self.newline() if r.random() < 0.6 else ""
            return "'''" + first + body.replace("'", "") + self.newline() + "raw\\" + \
                r.choice(["", "'", "''"]) + "'''"
        return '""'

    def value(self, depth=0):
        r = self.rng
        kind = r.randrange(8 if depth < 3 else 6)
        if kind == 0:
            return r.choice(INTEGERS)
        if kind == 1:
            return r.choice(FLOATS)
        if kind == 2:
            return r.choice(["true", "false", "True"])
        if kind == 3:
            return r.choice(DATES)
        if kind in (4, 5):
            return self.string()
        if kind == 6:
            items = [self.value(depth + 1) for _ in range(r.randrange(4))]
            between = r.choice([", ", ",", " ," + self.newline() + "  ", ", # note" + self.newline()])
            end = r.choice(["", ",", self.newline()])
            return "[" + between.join(items) + end + "]"
        items = [self.key() + " = " + self.value(depth + 1) for _ in range(r.randrange(4))]
        return "{" + r.choice([" ", ""]) + ", ".join(items) + r.choice([" ", ""]) + "}"

    def text(self):
        r = self.rng
        lines = []
        for _ in range(r.randrange(1, 9)):
            kind = r.random()
            if kind < 0.15:
                lines.append("[" + self.key() + "]")
            elif kind < 0.3:
                lines.append("[[" + self.key() + "]]")
            elif kind < 0.9:
                lines.append(self.key() + " = " + self.value())
            else:
                lines.append(r.choice(["", "# a comment", "  \t", "#\t\u00e9"]))
            if r.random() < 0.1:
                lines[-1] += " # after"
        text = "".join(line + self.newline() for line in lines)
        if r.random() < 0.25:
            text = mutated(r, text)
        return text


def mutated(r, text):
    at = r.randrange(len(text) + 1)
    if r.random() < 0.3 and text:
        return text[:at] + text[at + 1:]
    extra = r.choice(["=", '"', "'", "[", "]", "{", "}", ".", ",", "#", "\r", "\t", "\\", " ",
                      "\n", "x", "0", "\x00", "\x7f", "\ufeff", "\r\n", "\u2028"])
    return text[:at] + extra + text[at:]


def documents(seed, count):
    rng = random.Random(seed)
    docs = []
    for _ in range(count):
        text = Document(rng).text()
        if rng.random() < 0.01:
            text = "\ufeff" + text
        docs.append(text)
    return docs


def canon_python(v):
    if isinstance(v, dict):
        return ("t", {k: canon_python(x) for k, x in v.items()})
    if isinstance(v, list):
        return ("a", tuple(canon_python(x) for x in v))
    if isinstance(v, bool):
        return ("b", v)
    if isinstance(v, int):
        return ("i", str(v) if abs(v) < 2**64 else "past64")
    if isinstance(v, float):
        return ("f", repr(v))
    if isinstance(v, str):
        return ("s", v)
    return ("d", type(v).__name__, v.isoformat())


def canon_reader(j):
    (tag, v), = j.items()
    if tag == "t":
        table = {k: canon_reader(x) for k, x in v}
        if len(table) != len(v):
            return ("a key twice", v)
        return ("t", table)
    if tag == "a":
        return ("a", tuple(canon_reader(x) for x in v))
    if tag == "f":
        return ("f", repr(float(v)))
    if tag == "d":
        # A date or time as the reader kept its text, taken by tomllib: the grammar's part is
        # compared through the accept and refuse, the value through tomllib's reading of the text.
        return canon_python(tomllib.loads("x = " + v)["x"])
    return (tag, v)


def python_reading(text):
    try:
        return canon_python(tomllib.loads(text)), None
    except tomllib.TOMLDecodeError as e:
        return None, str(e)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reader", help="the velkarn_toml_dump program")
    parser.add_argument("--seed", type=int, action="append", help="a seed (repeatable)")
    parser.add_argument("--count", type=int, default=DEFAULT_COUNT, help="documents per seed")
    parser.add_argument("--save", help="write each document to this folder")
    parser.add_argument("--show", type=int, default=10, help="disagreements to print")
    args = parser.parse_args()
    seeds = args.seed or DEFAULT_SEEDS

    docs = [(seed, i, text) for seed in seeds for i, text in enumerate(documents(seed, args.count))]
    if args.save:
        os.makedirs(args.save, exist_ok=True)
        for seed, i, text in docs:
            with open(os.path.join(args.save, f"seed{seed}-{i}.toml"), "wb") as f:
                f.write(text.encode())
    if not args.reader:
        if not args.save:
            parser.error("--reader, --save or both")
        return 0
    data = b"".join(b"%d\n" % len(t.encode()) + t.encode() for _, _, t in docs)
    run = subprocess.run([args.reader], input=data, capture_output=True, check=False)
    lines = run.stdout.decode().split("\n")[:-1]
    if run.returncode != 0 or len(lines) != len(docs):
        sys.exit(f"the reader stopped after {len(lines)} of {len(docs)} documents "
                 f"(status {run.returncode}): {run.stderr.decode()[-2000:]}")
    tally = {"both read": 0, "both refused": 0, "past the reader's bounds": 0}
    disagreements = []
    for (seed, i, text), line in zip(docs, lines):
        ours = json.loads(line)
        theirs, why = python_reading(text)
        if not ours["ok"] and ours["bound"]:
            tally["past the reader's bounds"] += 1
            continue
        if not ours["ok"] and theirs is None:
            tally["both refused"] += 1
            continue
        if ours["ok"] and theirs is not None and canon_reader(ours["doc"]) == theirs:
            tally["both read"] += 1
            continue
        if ours["ok"] and theirs is not None:
            said = f"values differ: reader {canon_reader(ours['doc'])!r}, tomllib {theirs!r}"
        elif ours["ok"]:
            said = f"the reader reads it, tomllib refuses: {why}"
        else:
            said = (f"the reader refuses it ({ours['line']}:{ours['column']}: {ours['what']}), "
                    f"tomllib reads {theirs!r}")
        disagreements.append((seed, i, text, said))

    print(f"{len(docs)} documents of seeds {','.join(map(str, seeds))}: " +
          ", ".join(f"{n} {what}" for what, n in tally.items()))
    for seed, i, text, said in disagreements[:args.show]:
        print(f"seed {seed} document {i}: {said}\n  {text!r}")
    print(f"{len(docs) - len(disagreements)} passed, {len(disagreements)} failed")
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
