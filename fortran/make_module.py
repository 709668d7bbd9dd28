#!/usr/bin/env python3
"""Writes the Fortran module `zelk` from the client headers.

    make_module.py -o zelk.f90 include/zelkwin.h include/zelkmenu.h include/zelkgrph.h

Every exported routine whose name is all capitals (and Flood) becomes a
Fortran routine of the same name. Arguments are classified by the rules
below; an argument or a declaration they do not cover stops the build with
the header line and what to add here, so nothing is guessed.

- int32_t / float: by value (the Fortran call passes a plain value);
- const int32_t* / const float*: an input array;
- int32_t* / float*: an out value or an array, as OUT_POINTERS says per
  routine (the header's form does not tell them apart);
- const char* x, int32_t xLength (or length): one character(*) argument, its
  length passed by the wrapper;
- char* x, int32_t xLength: a character variable written back, blank-filled;
- const char* x, ..., int32_t count: the text and its count, both passed by
  the caller.

Routines that return int32_t (the graph library) are called as subroutines;
the wrapper drops the result. The constants of the headers' enums (each with
its value written out) become integer parameters of the same name.
"""
import argparse
import os
import re
import sys

# Names that are client routines although not all capitals.
CLIENT_NAMES = {"Flood"}

# Client-looking routines left out of the module, with the reason.
SKIPPED = {
    "ATTACHVIDU88": "the graph library's window hook takes and gives a C function pointer",
}

# Non-constant pointers: "out" is one value written back, "array" an array.
OUT_POINTERS = {
    "WISOPEN": {"free": "out"},
    "WGETACTIVEWINDOW": {"n": "out"},
    "WHERE": {"x": "out", "y": "out", "factor": "out"},
    "TEXTWIDTH": {"width": "out"},
    "MOUSEEVENT": {"x": "out", "y": "out"},
    "KEYMOUSEEVENT": {"x": "out", "y": "out", "code": "out"},
    "CURSOR": {"x": "out", "y": "out"},
    "KEY": {"key": "out"},
    "MESSBOX": {"result": "out"},
    "SELECTMENU": {"result": "out"},
    "WSAVE": {"status": "out"},
    "PROJECT3D": {"xp": "out", "yp": "out"},
    "CANSEE3D": {"see": "out", "colour": "out"},
    "SCALE": {"values": "array"},
    "SCALOG": {"values": "array"},
    "CLEVELS": {"clev": "array", "nlev": "out"},
    "IOSIDE": {"inside": "out"},
    "BSPLINE": {"z": "array", "vw": "array", "next": "array"},
    "IPGRID": {"z": "array", "zw": "array", "next": "array", "list": "array", "ierr": "out"},
    "GSMOOTH": {"z": "array"},
    "SURFACED": {"ihor": "array", "corn": "array"},
    "SURFACE": {"ihor": "array", "corn": "array"},
    "SURF4": {"ihor": "array", "corn": "array"},
}

# Routines whose Fortran form is written by hand: the C declaration they were
# written for (checked against the header), the kinds of the C interface's
# arguments ("chars": a character array passed as it is) and the wrapper.
HAND_WRITTEN = {
    # The C side writes up to 40 bytes with a terminating zero, more than a
    # short character variable holds: the text comes back through a buffer
    # of that size and is copied, blank-filled, as far as it fits; length is
    # the number of characters stored.
    "NUM2TEXT": {
        "declaration": "void NUM2TEXT(float, int32_t, char*, int32_t*)",
        "kinds": {"buffer": "chars", "length": "out"},
        "wrapper": """\
  subroutine NUM2TEXT(value, decimals, buffer, length)
    real(c_float), intent(in) :: value
    integer(c_int32_t), intent(in) :: decimals
    character(*), intent(out) :: buffer
    integer(c_int32_t), intent(out) :: length
    character(kind=c_char) :: digits(40)
    integer(c_int32_t) :: n, k
    digits = ' '
    n = 0
    call zelk_c_NUM2TEXT(value, decimals, digits, n)
    n = max(0, min(n, 39, len(buffer)))
    buffer = ''
    do k = 1, n
      buffer(k:k) = digits(k)
    end do
    length = n
  end subroutine NUM2TEXT
""",
    },
    # The label format has no count: the C side reads up to 12 characters
    # or to a zero. It gets a copy of at most 12 characters (without the
    # trailing blanks) and a zero.
    "POST": {
        "declaration": "int32_t POST(float, float, float, float, float, float, float, float, "
        "const float*, const float*, const float*, int32_t, int32_t, const char*, float)",
        "kinds": {"fmt": "chars"},
        "wrapper": """\
  subroutine POST(xmin, ymin, xmax, ymax, pxmin, pymin, pxmax, pymax, x, y, v, npts, &
                  isym, fmt, hgt)
    real(c_float), intent(in) :: xmin, ymin, xmax, ymax, pxmin, pymin, pxmax, pymax
    real(c_float), intent(in) :: x(*), y(*), v(*)
    integer(c_int32_t), intent(in) :: npts, isym
    character(*), intent(in) :: fmt
    real(c_float), intent(in) :: hgt
    character(kind=c_char) :: format(13)
    integer(c_int32_t) :: k, zelk_result
    format = c_null_char
    do k = 1, min(12, len_trim(fmt))
      format(k) = fmt(k:k)
    end do
    zelk_result = zelk_c_POST(xmin, ymin, xmax, ymax, pxmin, pymin, pxmax, pymax, x, y, v, &
                              npts, isym, format, hgt)
  end subroutine POST
""",
    },
}

FORTRAN_TYPE = {"int32_t": "integer(c_int32_t)", "float": "real(c_float)"}


class HeaderError(Exception):
    pass


def strip_comments(text):
    """Comments become blanks, keeping the line numbers."""

    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))

    return re.sub(r"/\*.*?\*/|//[^\n]*", blank, text, flags=re.S)


def c_branch(text):
    """The text as a C compiler sees it: preprocessor lines dropped, the
    C++-only branches of #ifdef __cplusplus blanked."""
    out, stack = [], []  # stack: is this level's text kept?
    for line in text.split("\n"):
        word = line.strip()
        if word.startswith("#"):
            directive = word[1:].strip()
            if re.match(r"ifdef\s+__cplusplus\b", directive):
                stack.append(("cplusplus", False))
            elif re.match(r"ifndef\s+__cplusplus\b", directive):
                stack.append(("cplusplus", True))
            elif directive.startswith("if"):
                stack.append(("other", True))
            elif directive.startswith("else") and stack and stack[-1][0] == "cplusplus":
                stack[-1] = ("cplusplus", not stack[-1][1])
            elif directive.startswith("endif") and stack:
                stack.pop()
            out.append("")
            continue
        keep = all(kept for _, kept in stack)
        out.append(line if keep else "")
    return "\n".join(out)


def statements(path):
    """(line, text) of each C statement of the header."""
    with open(path, encoding="utf-8") as f:
        text = c_branch(strip_comments(f.read()))
    start = 0
    for piece in text.split(";"):
        lead = len(piece) - len(piece.lstrip())
        line = text.count("\n", 0, start + lead) + 1
        start += len(piece) + 1
        body = " ".join(piece.split())
        if body:
            yield line, body


API = re.compile(r"^(\w+_API)\s+(.*)$")
DECLARATION = re.compile(r"^(.*?[\s*])([A-Za-z_]\w*)\s*\((.*)\)$")
PROTOTYPE = re.compile(r"^(?:const\s+)?\w+[\s*]+\w+\s*\([^()]*\)$")


def parse_argument(text):
    """(type, name) of a C argument; type normalised as 'const float*'."""
    m = re.match(r"^(.*?)\s*([A-Za-z_]\w*)?$", text.strip())
    ctype, name = m.group(1), m.group(2)
    if not ctype:  # a type alone, e.g. (float)
        ctype, name = name, None
    ctype = re.sub(r"\s*\*\s*", "*", ctype).strip()
    ctype = " ".join(ctype.split())
    return ctype, name


def declarations(path):
    """(line, return type, name, [(type, name)]) of each exported routine."""
    for line, body in statements(path):
        m = API.match(body)
        if not m:
            if not body.startswith("typedef") and PROTOTYPE.match(body):
                raise HeaderError(f"{path}:{line}: '{body}' has no export macro; "
                                  "cannot tell whether it is a client routine")
            continue
        d = DECLARATION.match(m.group(2))
        if not d:
            raise HeaderError(f"{path}:{line}: cannot read the declaration '{body}'")
        ret = re.sub(r"\s*\*\s*", "*", d.group(1)).strip()
        args = d.group(3).strip()
        arguments = [] if args in ("", "void") else [parse_argument(a) for a in args.split(",")]
        yield line, ret, d.group(2), arguments


ENUM = re.compile(r"^enum\s*\{(.*)\}$")
ENUMERATOR = re.compile(r"^([A-Za-z_]\w*)\s*=\s*(-?\s*(?:0[xX][0-9a-fA-F]+|\d+))$")


def constants(path):
    """(line, name, value) of each enum constant of the header."""
    for line, body in statements(path):
        m = ENUM.match(body)
        if not m:
            continue
        for entry in m.group(1).split(","):
            entry = entry.strip()
            if not entry:
                continue
            e = ENUMERATOR.match(entry)
            if not e:
                raise HeaderError(f"{path}:{line}: the enum constant '{entry}' needs a value "
                                  "written as a whole number")
            value = int(e.group(2).replace(" ", ""), 0)
            if not -2**31 <= value < 2**31:
                raise HeaderError(f"{path}:{line}: {e.group(1)} does not fit an int32_t")
            yield line, e.group(1), value


def is_client(name):
    return name in CLIENT_NAMES or re.fullmatch(r"[A-Z][A-Z0-9_]*", name) is not None


class Argument:
    """One Fortran argument of the C interface and, where it differs, of the
    routine a program calls."""

    def __init__(self, kind, name, ctype=None, length=None, written=False):
        self.kind = kind  # value, out, array, chars, text, reply
        self.name = name
        self.ctype = ctype  # int32_t or float; for chars the C type
        self.length = length  # the hidden length's C name (text, reply)
        self.written = written  # an array the C side writes into


def classify(where, routine, arguments, kinds):
    """The routine's arguments as Argument objects; a pair of a text and its
    length becomes one."""
    result, i = [], 0
    names = [n if n else f"a{k + 1}" for k, (_, n) in enumerate(arguments)]
    while i < len(arguments):
        ctype, name = arguments[i][0], names[i]
        following = arguments[i + 1] if i + 1 < len(arguments) else (None, None)
        special = kinds.get(name)

        def fail(what):
            raise HeaderError(f"{where}: {routine}: cannot classify argument "
                              f"'{ctype} {name}': {what}")

        if special == "chars":
            result.append(Argument("chars", name, ctype))
        elif ctype in FORTRAN_TYPE:
            result.append(Argument("value", name, ctype))
        elif ctype in ("const int32_t*", "const float*"):
            result.append(Argument("array", name, ctype[6:-1]))
        elif ctype in ("int32_t*", "float*"):
            kind = special or OUT_POINTERS.get(routine, {}).get(name)
            if kind not in ("out", "array"):
                fail(f"a non-constant pointer is an out value or an array; add "
                     f"'{name}': 'out' or 'array' under '{routine}' in OUT_POINTERS "
                     f"in fortran/make_module.py")
            result.append(Argument(kind, name, ctype[:-1], written=True))
        elif ctype in ("const char*", "char*"):
            ftype, fname = following
            fname = fname or ""
            is_length = ftype == "int32_t" and (fname == "length" or fname == name + "Length")
            counted = ("int32_t", "count") in arguments
            if is_length:
                result.append(Argument("text" if ctype == "const char*" else "reply", name,
                                       length=fname))
                i += 1
            elif ctype == "const char*" and counted:
                result.append(Argument("chars", name, ctype))
            else:
                fail("a text is followed by its int32_t length (named length or "
                     f"{name}Length) or has an int32_t count; give the routine an entry in "
                     "HAND_WRITTEN in fortran/make_module.py")
        else:
            fail("no rule for this type in fortran/make_module.py")
        i += 1
    # A dummy argument may not share the routine's name.
    for a in result:
        if a.name.lower() == routine.lower():
            a.name += "_"
    return result


def intent(a):
    return "inout" if a.written else "in"


class Kind:
    """How one kind of argument is declared in the bind(C) interface and in
    the module routine a program calls, and whether the C side takes a
    length after it that the wrapper passes."""

    def __init__(self, interface, wrapper, hidden_length=False):
        self.interface = interface
        self.wrapper = wrapper
        self.hidden_length = hidden_length


KINDS = {
    "value": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, value :: {a.name}",
                  lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent(in) :: {a.name}"),
    "out": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent(inout) :: {a.name}",
                lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent(inout) :: {a.name}"),
    "array": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent({intent(a)}) :: {a.name}(*)",
                  lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent({intent(a)}) :: {a.name}(*)"),
    # A character array passed as it is: written into unless it is constant.
    "chars": Kind(lambda a: "character(kind=c_char), intent("
                            f"{'in' if a.ctype == 'const char*' else 'inout'}) :: {a.name}(*)",
                  lambda a: f"character(*), intent(in) :: {a.name}"),
    "text": Kind(lambda a: f"character(kind=c_char), intent(in) :: {a.name}(*)",
                 lambda a: f"character(*), intent(in) :: {a.name}", hidden_length=True),
    "reply": Kind(lambda a: f"character(kind=c_char), intent(inout) :: {a.name}(*)",
                  lambda a: f"character(*), intent(inout) :: {a.name}", hidden_length=True),
}


def wrap(line, indent):
    """Free-form lines of at most 100 characters, continued with '&'."""
    if len(line) <= 100:
        return line + "\n"
    out, current = [], line
    while len(current) > 100:
        cut = current.rfind(", ", 0, 97)
        out.append(current[: cut + 1] + " &")
        current = " " * (indent + 4) + current[cut + 2 :]
    out.append(current)
    return "\n".join(out) + "\n"


def c_dummies(args):
    names = []
    for a in args:
        names.append(a.name)
        if KINDS[a.kind].hidden_length:
            names.append(a.length)
    return names


def interface_block(routine, ret, args, c_name):
    """The bind(C) interface of the C routine under the Fortran name c_name."""
    dummies = ", ".join(c_dummies(args))
    lines = []
    if ret == "void":
        lines.append(f"    subroutine {c_name}({dummies}) bind(C, name='{routine}')")
    else:
        lines.append(f"    function {c_name}({dummies}) bind(C, name='{routine}') "
                     "result(zelk_result)")
    lines.append("      import :: c_int32_t, c_float, c_char")
    if ret != "void":
        lines.append(f"      {FORTRAN_TYPE[ret]} :: zelk_result")
    for a in args:
        lines.append("      " + KINDS[a.kind].interface(a))
        if KINDS[a.kind].hidden_length:
            lines.append(f"      integer(c_int32_t), value :: {a.length}")
    lines.append(f"    end {'subroutine' if ret == 'void' else 'function'} {c_name}")
    return "".join(wrap(l, 6) for l in lines)


def wrapper(routine, ret, args, c_name):
    """A module routine with the Fortran call form that calls c_name."""
    dummies = ", ".join(a.name for a in args)
    lines = [f"  subroutine {routine}({dummies})"]
    lines += ["    " + KINDS[a.kind].wrapper(a) for a in args]
    actual = []
    for a in args:
        actual.append(a.name)
        if KINDS[a.kind].hidden_length:
            actual.append(f"len({a.name}, c_int32_t)")
    if ret == "void":
        lines.append(f"    call {c_name}({', '.join(actual)})")
    else:
        lines.append(f"    {FORTRAN_TYPE[ret]} :: zelk_result")
        lines.append(f"    zelk_result = {c_name}({', '.join(actual)})")
    lines.append(f"  end subroutine {routine}")
    return "".join(wrap(l, 4) for l in lines)


def signature(ret, arguments):
    return f"{ret} (" + ", ".join(t for t, _ in arguments) + ")"


def generate(headers):
    interfaces, wrappers, public, seen, parameters = [], [], [], {}, []
    for path in headers:
        shown = os.path.relpath(path)
        for line, name, value in constants(path):
            where = f"{shown}:{line}"
            if name.upper() in seen:
                raise HeaderError(f"{where}: {name} is also declared at {seen[name.upper()]}")
            seen[name.upper()] = where
            parameters.append(f"  integer(c_int32_t), parameter, public :: {name} = {value}\n")
        for line, ret, name, arguments in declarations(path):
            where = f"{shown}:{line}"
            if not is_client(name) or name in SKIPPED:
                continue
            # Fortran names are the same in any case.
            if name.upper() in seen:
                raise HeaderError(f"{where}: {name} is also declared at {seen[name.upper()]}")
            seen[name.upper()] = where
            hand = HAND_WRITTEN.get(name)
            if hand:
                want = re.sub(r"\s+\w+\(", " (", hand["declaration"])
                if signature(ret, arguments) != want:
                    raise HeaderError(
                        f"{where}: {name} is now '{signature(ret, arguments)}'; its "
                        f"hand-written Fortran form in fortran/make_module.py was written for "
                        f"'{want}'")
            if ret not in ("void", "int32_t"):
                raise HeaderError(f"{where}: {name}: no rule for the return type '{ret}'")
            args = classify(where, name, arguments, hand["kinds"] if hand else {})
            plain = ret == "void" and all(a.kind in ("value", "out", "array", "chars")
                                          for a in args)
            public.append(name)
            if plain and not hand:
                interfaces.append(interface_block(name, ret, args, name))
                continue
            c_name = f"zelk_c_{name}"
            interfaces.append(interface_block(name, ret, args, c_name))
            wrappers.append(hand["wrapper"] if hand else wrapper(name, ret, args, c_name))
    for name in HAND_WRITTEN:
        if name not in seen:
            raise HeaderError(f"{name} has a hand-written Fortran form but no header declares it")

    out = ["! The Zelk client routines for Fortran programs: `use zelk`.\n",
           "! Written by fortran/make_module.py from " +
           ", ".join(os.path.basename(h) for h in headers) + "; do not edit.\n",
           "module zelk\n",
           "  use, intrinsic :: iso_c_binding, only: c_int32_t, c_float, c_char, c_null_char\n",
           "  implicit none\n",
           "  private\n"]
    for k in range(0, len(public), 6):
        out.append("  public :: " + ", ".join(public[k:k + 6]) + "\n")
    if parameters:
        out.append("\n")
        out += parameters
    out.append("\n  interface\n")
    out.append("\n".join(interfaces))
    out.append("  end interface\n\ncontains\n\n")
    out.append("\n".join(wrappers))
    out.append("\nend module zelk\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("headers", nargs="+")
    options = parser.parse_args()
    try:
        text = generate(options.headers)
    except HeaderError as error:
        print(f"make_module.py: error: {error}", file=sys.stderr)
        return 1
    with open(options.output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
