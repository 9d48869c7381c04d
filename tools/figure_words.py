"""How the docs' blocks word a record's figures: shares, times, dates, lists
of names, and lines of a record's context quoted as the program printed
them."""
from records import DocError, record_link


def percent(part, whole):
    return f"{100 * part / whole:.1f}%"


def seconds(value):
    return f"{value:.0f} s"


def when(run):
    return run["date"].replace("T", " ")[:16] + " UTC"


def quoted(source, keys):
    """Lines of a record's context as the console and the JSON give them
    (KEY: VALUE), under a line naming the record: examples the program
    printed, not typed."""
    def generate(root, doc):
        context, where, path = source(root)
        lines = []
        for key in keys:
            if key not in context:
                raise DocError(f"{path}: the context has no '{key}'")
            lines.append(f"    {key}: {context[key]}")
        return [f"From {where.format(link=record_link(path, doc))}:", ""] + lines
    return generate


def names(items):
    items = [f"`{x}`" for x in items]
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]
