#!/usr/bin/env python3
"""The figures of README.md and docs/*.md, made from the records in results/.

Every figure of a run that the prose quotes sits between two markers,

    <!-- BEGIN results: NAME -->
    ...
    <!-- END -->

and NAME says which generator writes the text between them, from which
record. Nothing between the markers is typed by hand. doc_blocks.py finds,
checks and rewrites the blocks; the generators live in the *_figures.py
modules, one per subject of the records.

    docs_figures.py [--root DIR]            rewrite every block from its record
    docs_figures.py --check [--root DIR]    exit 1, naming each block, when a
                                            document differs from its records

Either way, a record older than the code it times (provenance.py) is named
on the standard error. The records that running the binaries makes are
written by tools/record_writers.py; this tool runs nothing.

Exit status: 0 done (or, with --check, every block matches), 1 a block
differs, 2 a document or record that cannot be read, an unknown block name
or a marker without its pair.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from doc_blocks import run_docs  # noqa: E402
from records import DocError  # noqa: E402
import ab_figures  # noqa: E402
import adversary_figures  # noqa: E402
import finder_figures  # noqa: E402
import layout_figures  # noqa: E402
import oneoff_figures  # noqa: E402
import pairblock_figures  # noqa: E402
import real_figures  # noqa: E402
import report_figures  # noqa: E402
import sweep_figures  # noqa: E402
import sweep_time_figures  # noqa: E402
import worst_figures  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def merged(*tables):
    """One {block name: generator} of several; a name two of them give is an
    error, since one generator would silently take the other's block."""
    out = {}
    for table in tables:
        for name, generator in table.items():
            if name in out:
                raise ValueError(f"two generators for the block {name!r}")
            out[name] = generator
    return out

# Every block's generator, by the block's name, from the generators' modules
# (one per subject of the records).
GENERATORS = merged(sweep_figures.GENERATORS, report_figures.GENERATORS, real_figures.GENERATORS,
                    oneoff_figures.GENERATORS, pairblock_figures.GENERATORS, adversary_figures.GENERATORS,
                    worst_figures.GENERATORS, layout_figures.GENERATORS, sweep_time_figures.GENERATORS,
                    ab_figures.GENERATORS, finder_figures.GENERATORS)

def main(argv):
    parser = argparse.ArgumentParser(description="the docs' figures from results/")
    parser.add_argument("--check", action="store_true", help="change nothing; exit 1 when a block differs")
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args(argv)
    try:
        return run_docs(args.root, args.check, GENERATORS)
    except DocError as e:
        print(f"docs_figures.py: {e}", file=sys.stderr)
        return 2
    except (KeyError, IndexError, TypeError, ValueError) as e:
        print(f"docs_figures.py: a record lacks what a block needs: {e!r}", file=sys.stderr)
        return 2

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
