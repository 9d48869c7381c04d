"""Which characters a chart can draw: those some installed font has a glyph
for, as fontconfig (fc-list) says; a character no font has would be drawn
as an empty box, so a chart writes it \\uXXXX instead (tables.needle_shown).
Latin, Greek and Cyrillic (up to rules.CHART_CHARACTERS) are taken as drawn
without asking: gnuplot's default font has them."""
import functools
import shutil
import subprocess

from . import rules


@functools.lru_cache(maxsize=None)
def drawable(ch):
    """True when the character is one the default font covers or an installed
    font has a glyph for; False when fc-list is missing or finds none."""
    if ord(ch) <= rules.CHART_CHARACTERS:
        return True
    if shutil.which("fc-list") is None:
        return False
    try:
        found = subprocess.run(["fc-list", f":charset={ord(ch):x}", "family"], capture_output=True, text=True,
                               timeout=10)
    except (OSError, subprocess.SubprocessError):
        return False
    return found.returncode == 0 and bool(found.stdout.strip())
