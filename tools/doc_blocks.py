"""The documents' blocks of figures: finding them, checking them against
what their generators make of the records, and rewriting them.

A block sits between two markers,

    <!-- BEGIN results: NAME -->
    ...
    <!-- END -->

and NAME says which generator writes the text between them; a generator
takes the root and the document's path and returns the block's lines, which
are wrapped as the documents wrap their prose. Nothing between the markers
is typed by hand, and nothing outside them is touched."""
import glob
import os
import re
import sys
import textwrap

import provenance
from records import DocError

BEGIN = re.compile(r"^<!-- BEGIN results: ([A-Za-z0-9_.-]+) -->$")
END = "<!-- END -->"


def documents(root):
    paths = [os.path.join(root, "README.md"), os.path.join(root, "CONTRIBUTING.md")]
    paths += sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    return [p for p in paths if os.path.exists(p)]


WIDTH = 105


def wrapped(lines):
    """Prose lines wrapped as the documents wrap theirs; table rows, code
    (indented) and empty lines as they are."""
    out = []
    for line in lines:
        if line == "" or line[0].isspace() or line.startswith("|"):
            out.append(line)
        else:
            # a list item's later lines indented under its text
            indent = "  " if line.startswith("- ") else ""
            out += textwrap.wrap(line, WIDTH, subsequent_indent=indent, break_long_words=False,
                                 break_on_hyphens=False)
    return out


def rewrite(text, doc, root, generators):
    """(new text, [names of the blocks that changed]) of one document."""
    lines = text.split("\n")
    out, changed, i = [], [], 0
    while i < len(lines):
        line = lines[i]
        m = BEGIN.match(line)
        if line == END:
            raise DocError(f"{doc}:{i + 1}: {END} without a BEGIN before it")
        if not m:
            if line.startswith("<!-- BEGIN results"):
                raise DocError(f"{doc}:{i + 1}: a malformed marker: {line}")
            out.append(line)
            i += 1
            continue
        name = m.group(1)
        if name not in generators:
            raise DocError(f"{doc}:{i + 1}: no generator for the block {name!r} (known: "
                           + ", ".join(sorted(generators)) + ")")
        try:
            end = lines.index(END, i + 1)
        except ValueError:
            raise DocError(f"{doc}:{i + 1}: the block {name!r} has no {END}") from None
        inner = lines[i + 1:end]
        if any(BEGIN.match(x) for x in inner):
            raise DocError(f"{doc}:{i + 1}: the block {name!r} holds another BEGIN before its {END}")
        made = wrapped(generators[name](root, doc))
        if made != inner:
            changed.append(name)
        out += [line] + made + [END]
        i = end + 1
    return "\n".join(out), changed


def run_docs(root, check, generators):
    """Every document's blocks rewritten (check False) or checked (True), by
    the generators {NAME: generator}: 1 when a block differs (check), else 0."""
    status = 0
    for path in documents(root):
        doc = os.path.relpath(path, root)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new, changed = rewrite(text, doc, root, generators)
        if not changed:
            continue
        if check:
            for name in changed:
                print(f"{doc}: the block '{name}' differs from its record; run tools/docs_figures.py")
            status = 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            print(f"{doc}: rewrote " + ", ".join(changed))
    # A record older than the code it times is named; its block may still
    # match it, so the status is the blocks' alone.
    for line in provenance.stale_records(root):
        print(f"docs_figures.py: stale record: {line}", file=sys.stderr)
    return status
