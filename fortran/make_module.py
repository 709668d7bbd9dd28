#!/usr/bin/env python3
"""Writes the Fortran module `zelk` from the client headers, and its reference page.

    make_module.py -o zelk.f90 [-d fortran.md] include/zelkwin.h include/zelkmenu.h ...

Every exported routine whose name is all capitals (and Flood) becomes a
generic Fortran routine of the same name. Arguments are classified by the
rules below; an argument or a declaration they do not cover stops the build
with the header line and what to add here, so nothing is guessed.

- int32_t / float: by value (the Fortran call passes a plain value);
- const int32_t*: an input array, passed as it is;
- const float* / float*: a real array whose use and extent REAL_ARRAYS gives,
  or (float*, int32_t*) an out value as OUT_POINTERS says;
- int32_t*: an out value or an array, as OUT_POINTERS says per routine (the
  header's form does not tell them apart);
- const char* x, int32_t xLength (or length): one character(*) argument, its
  length passed by the wrapper;
- char* x, int32_t xLength: a character variable written back, blank-filled;
- const char* x, ..., int32_t count: the text and its count; the count may be
  left out and is then len(x).

A routine with real arguments has a real(c_float) form, which calls the C
routine directly, and a real(c_double) form, which converts: scalars by
value, arrays through work copies of the extent REAL_ARRAYS gives, of which
only the elements the C side changed go back to the caller. Routines that
return int32_t (the graph library) are called as subroutines; the wrapper
drops the result. A routine with arrays also takes them as the element
they start at (x(1), a(1, j), z(1, 1)), as older programs pass them: a
generic matches ranks, so these are forms of their own, which pass the
element's address on. The constants of the headers' enums (each with its
value written out) become integer parameters of the same name.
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

# Non-constant pointers that are not real arrays: "out" is one value written
# back, "array" an integer array.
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
    "CLEVELS": {"nlev": "out"},
    "IOSIDE": {"inside": "out"},
    "BSPLINE": {"next": "array"},
    "IPGRID": {"next": "array", "list": "array", "ierr": "out"},
    "SURFACED": {"ihor": "array"},
    "SURFACE": {"ihor": "array"},
    "SURF4": {"ihor": "array"},
    "COLORMAP": {"rgb": "array"},
}


class Extent:
    """The elements of a real array the C side touches, as Fortran written
    from the routine's other arguments: size() the count (0: the C side
    touches none, as for sizes it rejects), reads() the statements that copy
    what it reads into the work array w, and a phrase for the reference."""

    def __init__(self, size, reads, phrase, grid=False):
        self.size, self.reads, self.phrase = size, reads, phrase
        self.grid = grid  # a two-dimensional array in Fortran, as often as not


def listed(count, when=".true."):
    """Elements 1..count; none unless when holds."""
    return Extent(f"zelk_list({count}, {when})",
                  lambda a, w, n: [f"call zelk_copy({a}, {w}, 1_c_int64_t, {n}, 1_c_int64_t)"],
                  f"{count} elements")


def points(slots_read):
    """n points every |increment|-th element and the two elements after them
    (first value and step); the C side reads the points, and the two
    elements too when slots_read."""
    k = "abs(int(increment, c_int64_t))"

    def reads(a, w, _):
        out = [f"call zelk_copy({a}, {w}, 1_c_int64_t, int(n, c_int64_t), {k})"]
        if slots_read:
            out.append(f"call zelk_copy({a}, {w}, n * {k} + 1, 2_c_int64_t, {k})")
        return out

    return Extent("zelk_points(n, increment)", reads,
                  "n points every |increment|-th element, then the first value and the step")


def grid(when, rows="idim"):
    """Nodes (i, j), i = 1..nx, j = 1..ny, of a grid of the given rows; none
    unless when holds."""
    return Extent(f"zelk_grid({rows}, nx, ny, {when})",
                  lambda a, w, _: [f"call zelk_copy_grid({a}, {w}, {rows}, nx, ny)"],
                  f"nodes 1..nx by 1..ny of rows {rows}", grid=True)


def fixed(n):
    return Extent(f"{n}_c_int64_t",
                  lambda a, w, _: [f"call zelk_copy({a}, {w}, 1_c_int64_t, {n}_c_int64_t, "
                                   "1_c_int64_t)"],
                  f"{n} elements")


# The grids the graph routines accept, as they check them.
USABLE = "nx >= 1 .and. ny >= 1 .and. idim >= nx"
DRAWABLE = "nx >= 2 .and. ny >= 2 .and. idim >= nx"
SPLINE = "nx > 2 .and. nx <= idim .and. ny > 2 .and. ny <= jdim"
INVERSE = "nx >= 2 .and. ny >= 2 .and. nx <= idim .and. ny <= jdim"

# The real arrays: how the C side uses each ("in" reads it, "out" writes it,
# "inout" both, "work" its scratch) and
# the extent it touches, from the headers' description of each routine.
REAL_ARRAYS = {
    "FILL": {"x": ("in", listed("n")), "y": ("in", listed("n"))},
    "ANPOLYGON": {"x": ("in", listed("n")), "y": ("in", listed("n"))},
    "SCALE": {"values": ("inout", points(False))},
    "SCALOG": {"values": ("inout", points(False))},
    "LINE": {"x": ("in", points(True)), "y": ("in", points(True))},
    "LOGLINE": {"x": ("in", points(True)), "y": ("in", points(True))},
    "POST": {"x": ("in", listed("npts")), "y": ("in", listed("npts")),
             "v": ("in", listed("npts"))},
    "CLEVELS": {"z": ("in", grid("nx >= 1 .and. ny >= 1", rows="max(idim, nx)")),
                "clev": ("out", fixed(51))},
    "IOSIDE": {"xpoly": ("in", listed("npoly")), "ypoly": ("in", listed("npoly"))},
    "SURFLEVEL": {"levels": ("in", listed("n", "n <= 100"))},
    "SURFACED": {"z": ("in", grid(DRAWABLE)), "corn": ("out", fixed(16))},
    "SURFACE": {"z": ("in", grid(DRAWABLE)), "corn": ("out", fixed(16))},
    "SURF4": {"z": ("in", grid(DRAWABLE)), "c": ("in", grid(DRAWABLE)),
              "corn": ("out", fixed(16))},
    "BSPLINE": {"z": ("inout", grid(SPLINE)), "x": ("in", listed("npts")),
                "y": ("in", listed("npts")), "v": ("in", listed("npts")),
                "vw": ("work", listed("npts"))},
    "IPGRID": {"z": ("inout", grid(INVERSE)), "x": ("in", listed("npts")),
               "y": ("in", listed("npts")), "v": ("in", listed("npts")),
               "zw": ("work", grid(INVERSE))},
    "MCGRID": {"z": ("inout", grid(SPLINE)), "x": ("in", listed("npts")),
               "y": ("in", listed("npts")), "v": ("in", listed("npts"))},
    "GSMOOTH": {"z": ("inout", grid(USABLE + " .and. ny <= jdim"))},
    "CONTOUR": {"z": ("in", grid(USABLE)), "clev": ("in", listed("nlev"))},
    "CONTOURD": {"z": ("in", grid(USABLE)), "clev": ("in", listed("nlev"))},
    "CONTOURF": {"z": ("in", grid(DRAWABLE + " .and. ny <= jdim")),
                 "clev": ("in", listed("nlev"))},
    "COLORBAR": {"clev": ("in", listed("nlev"))},
    "ERRBARY": {"x": ("in", points(True)), "y": ("in", points(True)),
                "lower": ("in", points(False)), "upper": ("in", points(False))},
    "ERRBARX": {"x": ("in", points(True)), "y": ("in", points(True)),
                "lower": ("in", points(False)), "upper": ("in", points(False))},
}

# Routines whose Fortran form is written by hand: the C declaration they were
# written for (checked against the header), the kinds of the C interface's
# arguments ("chars": a character array passed as it is) and the wrapper of
# the real(c_float) form, NAME standing for its name.
HAND_WRITTEN = {
    # The C side writes up to 40 bytes with a terminating zero, more than a
    # short character variable holds: the text comes back through a buffer
    # of that size and is copied, blank-filled, as far as it fits; length is
    # the number of characters stored.
    "NUM2TEXT": {
        "declaration": "void NUM2TEXT(float, int32_t, char*, int32_t*)",
        "kinds": {"buffer": "chars", "length": "out"},
        "wrapper": """\
  subroutine NAME(value, decimals, buffer, length)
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
  end subroutine NAME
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
  subroutine NAME(xmin, ymin, xmax, ymax, pxmin, pymin, pxmax, pymax, x, y, v, npts, &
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
  end subroutine NAME
""",
    },
}

# The intrinsics the wrappers call.
USED_INTRINSICS = {"abs", "int", "len", "max", "min", "real", "size", "transfer"}

FORTRAN_TYPE = {"int32_t": "integer(c_int32_t)", "float": "real(c_float)"}
DOUBLE = "real(c_double)"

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

    def __init__(self, kind, name, ctype=None, length=None, written=False, use=None,
                 extent=None):
        self.kind = kind  # value, out, array, chars, text, reply
        self.name = name
        self.ctype = ctype  # int32_t or float; for chars the C type
        self.length = length  # the hidden length's C name (text, reply)
        self.written = written  # the C side writes into it
        self.use = use  # a real array's use: in, out, inout, work
        self.extent = extent  # a real array's Extent

    @property
    def real(self):
        return self.ctype == "float" and self.kind in ("value", "out", "array")


def classify(where, routine, arguments, kinds):
    """The routine's arguments as Argument objects; a pair of a text and its
    length becomes one."""
    result, i = [], 0
    names = [n if n else f"a{k + 1}" for k, (_, n) in enumerate(arguments)]
    while i < len(arguments):
        ctype, name = arguments[i][0], names[i]
        following = arguments[i + 1] if i + 1 < len(arguments) else (None, None)
        special = kinds.get(name)
        pointer = OUT_POINTERS.get(routine, {}).get(name)
        array = REAL_ARRAYS.get(routine, {}).get(name)

        def fail(what):
            raise HeaderError(f"{where}: {routine}: cannot classify argument "
                              f"'{ctype} {name}': {what}")

        real_hint = (f"a real array needs its use and extent: add '{name}': (use, extent) "
                     f"under '{routine}' in REAL_ARRAYS in fortran/make_module.py")
        if special == "chars":
            result.append(Argument("chars", name, ctype))
        elif ctype in FORTRAN_TYPE:
            result.append(Argument("value", name, ctype))
        elif ctype == "const int32_t*":
            result.append(Argument("array", name, "int32_t"))
        elif ctype == "const float*":
            if not array or array[0] != "in":
                fail(real_hint + " (a constant one is read only: 'in')")
            result.append(Argument("array", name, "float", use="in", extent=array[1]))
        elif ctype == "float*" and array:
            result.append(Argument("array", name, "float", written=array[0] != "in",
                                   use=array[0], extent=array[1]))
        elif ctype in ("int32_t*", "float*"):
            kind = special or pointer
            if kind not in ("out", "array") or (kind == "array" and ctype == "float*"):
                fail(real_hint if ctype == "float*" and kind != "out" else
                     f"a non-constant pointer is an out value or an array; add "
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
    # A dummy argument may not share the routine's name, nor hide an
    # intrinsic the wrappers use.
    for a in result:
        if a.name.lower() in {routine.lower()} | USED_INTRINSICS:
            a.name += "_"
    return result


def counted_text(routine, args):
    """The text whose count may be left out, or None."""
    if routine in HAND_WRITTEN:
        return None
    names = [a.name for a in args]
    if "count" not in names:
        return None
    texts = [a for a in args[: names.index("count")] if a.kind == "chars"]
    return texts[-1] if texts else None


def intent(a):
    return "inout" if a.written else "in"


def real_type(a, real):
    return real if a.ctype == "float" else FORTRAN_TYPE[a.ctype]


class Kind:
    """How one kind of argument is declared in the bind(C) interface and in
    the module routine a program calls (its reals of the given type), and
    whether the C side takes a length after it that the wrapper passes."""

    def __init__(self, interface, wrapper, hidden_length=False):
        self.interface = interface
        self.wrapper = wrapper
        self.hidden_length = hidden_length


def chars_intent(a):
    return "in" if a.ctype == "const char*" else "inout"


KINDS = {
    "value": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, value :: {a.name}",
                  lambda a, r: f"{real_type(a, r)}, intent(in) :: {a.name}"),
    "out": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent(inout) :: {a.name}",
                lambda a, r: f"{real_type(a, r)}, intent(inout) :: {a.name}"),
    "array": Kind(lambda a: f"{FORTRAN_TYPE[a.ctype]}, intent({intent(a)}) :: {a.name}(*)",
                  lambda a, r: f"{real_type(a, r)}, intent({intent(a)}) :: {a.name}(*)"),
    # A character array passed as it is: written into unless it is constant.
    "chars": Kind(lambda a: f"character(kind=c_char), intent({chars_intent(a)}) :: {a.name}(*)",
                  lambda a, r: f"character(*), intent({chars_intent(a)}) :: {a.name}"),
    "text": Kind(lambda a: f"character(kind=c_char), intent(in) :: {a.name}(*)",
                 lambda a, r: f"character(*), intent(in) :: {a.name}", hidden_length=True),
    "reply": Kind(lambda a: f"character(kind=c_char), intent(inout) :: {a.name}(*)",
                  lambda a, r: f"character(*), intent(inout) :: {a.name}", hidden_length=True),
}


def wrap(line, indent):
    """Free-form lines of at most 100 characters, continued with '&'."""
    if len(line) <= 100:
        return line + "\n"
    out, current = [], line
    while len(current) > 100:
        cut = max(current.rfind(", ", 0, 97), current.rfind(" .and. ", 0, 93) + 6)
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


def interface_block(routine, ret, args):
    """The bind(C) interface of the C routine, zelk_c_ and its name."""
    c_name = f"zelk_c_{routine}"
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


def subroutine(name, args, real, body, skip=None, grids=False, elements=()):
    """A module subroutine of the arguments (but skip), its reals of type
    real, its grids two-dimensional if grids, the arrays in elements
    scalars whose address is taken, with the body's lines."""
    dummies = [a for a in args if a is not skip]
    lines = [f"  subroutine {name}({', '.join(a.name for a in dummies)})"]
    for a in dummies:
        line = KINDS[a.kind].wrapper(a, real)
        if grids and a.extent and a.extent.grid:
            line = line[:-len("(*)")] + "(1, *)"
        if a in elements:
            line = line[:-len("(*)")].replace(" ::", ", target ::", 1)
        lines.append("    " + line)
    lines += ["    " + b for b in body]
    lines.append(f"  end subroutine {name}")
    return "".join(wrap(l, 4) for l in lines)


def c_wrapper(routine, ret, args):
    """The real(c_float) form that calls the C routine: text lengths passed,
    a result dropped."""
    actual = []
    for a in args:
        actual.append(a.name)
        if KINDS[a.kind].hidden_length:
            actual.append(f"len({a.name}, c_int32_t)")
    c_name = f"zelk_c_{routine}"
    if ret == "void":
        body = [f"call {c_name}({', '.join(actual)})"]
    else:
        body = [f"{FORTRAN_TYPE[ret]} :: zelk_result",
                f"zelk_result = {c_name}({', '.join(actual)})"]
    return subroutine(f"zelk_r4_{routine}", args, "real(c_float)", body)


def double_wrapper(routine, args, single):
    """The real(c_double) form: reals converted for the real(c_float) form
    single, and what it changed converted back."""
    local, before, actual, after = [], [], [], []
    for a in args:
        w = f"zelk_w_{a.name}"
        if a.real and a.kind == "array":
            n, b = f"zelk_n_{a.name}", f"zelk_b_{a.name}"
            local += [f"real(c_float), allocatable :: {w}(:)", f"integer(c_int64_t) :: {n}"]
            before += [f"{n} = {a.extent.size}", f"call zelk_work({w}, {n})"]
            if a.use in ("in", "inout"):
                reads = a.extent.reads(a.name, w, n)
                before += [f"if ({n} > 0) then"] + ["  " + r for r in reads] + ["end if"]
            # Work space is written back as the C side left it, as a real32
            # call leaves it.
            if a.use in ("out", "inout", "work"):
                local.append(f"integer(c_int32_t), allocatable :: {b}(:)")
                before.append(f"{b} = transfer({w}, [0_c_int32_t])")
                after.append(f"call zelk_back({a.name}, {w}, {b})")
            actual.append(w)
        elif a.real and a.kind == "out":
            local.append(f"real(c_float) :: {w}")
            before.append(f"{w} = transfer(zelk_mark, 0.0_c_float)")
            after.append(f"call zelk_back_one({a.name}, {w})")
            actual.append(w)
        elif a.real:
            actual.append(f"real({a.name}, c_float)")
        else:
            actual.append(a.name)
    body = local + before + [f"call {single}({', '.join(actual)})"] + after
    return subroutine(f"zelk_r8_{routine}", args, DOUBLE, body)


def grid_form(name, args, real, specific):
    """The form whose grids are two-dimensional (a generic call matches an
    array's rank): the grids passed on as their elements in order."""
    body = [f"call {specific}({', '.join(a.name for a in args)})"]
    return subroutine(name, args, real, body, grids=True)


def element_sets(args):
    """The arrays a call may give as elements, with the form's tag: all of
    them ("e"), or the grids alone beside whole lists ("ge", as in
    CONTOUR(z(1, 1), ..., clev, ndec, ipen, ...)). A call gives all its
    grids one way; other mixes have no form, which keeps the generic small."""
    arrays = [a for a in args if a.kind == "array"]
    grids = [a for a in arrays if a.extent and a.extent.grid]
    sets = [("e", arrays)] if arrays else []
    if grids and len(grids) < len(arrays):
        sets.append(("ge", grids))
    return sets


def element_form(name, routine, args, real, elements, skip=None):
    """The form whose arrays in elements are given as the element they
    start at, as older programs pass them (x(1), a(1, j), z(1, 1)): each
    becomes a pointer array from that element's address, passed on to the
    array form, which reads and writes from that element on.

    The dummy is a scalar with the target attribute, so c_loc gives its
    address. The language would let a compiler pass a copy where the
    caller's array is no target, but a scalar variable is passed by
    reference (a copy is made for an expression or a VALUE dummy): gfortran
    and flang both pass the element itself, which the tests see, as the C
    side reads the points after the element and SCALE writes its pair after
    them. The pointer is contiguous and passes to the array form's
    assumed-size dummy as it is; its extent is what the routine touches
    (one element for an integer array, whose length the C side takes from
    its counts)."""
    local, before, actual = [], [], []
    for a in args:
        if a is skip:
            continue
        if a in elements:
            p = f"zelk_p_{a.name}"
            size = f"max(1_c_int64_t, {a.extent.size})" if a.extent else "1_c_int64_t"
            local.append(f"{real_type(a, real)}, pointer, contiguous :: {p}(:)")
            before.append(f"call c_f_pointer(c_loc({a.name}), {p}, [{size}])")
            actual.append(p)
        else:
            actual.append(a.name)
    body = local + before + [f"call {routine}({', '.join(actual)})"]
    return subroutine(name, args, real, body, skip=skip, elements=elements)


def short_form(name, routine, args, real, text):
    """The form without the count: the count is len(text)."""
    count = next(a for a in args if a.name == "count")
    actual = [f"len({text.name}, c_int32_t)" if a is count else a.name for a in args]
    return subroutine(name, args, real, [f"call {routine}({', '.join(actual)})"], skip=count)


HELPERS = """\
  ! Work copies of real(c_double) arrays for the C side: n elements (at
  ! least one, so that there is an address), each first the mark, which no
  ! routine writes. Without the memory the program stops, saying why (and
  ! naming no file of the build).
  subroutine zelk_work(w, n)
    real(c_float), allocatable, intent(out) :: w(:)
    integer(c_int64_t), intent(in) :: n
    integer :: status
    allocate(w(max(1_c_int64_t, n)), stat=status)
    if (status /= 0) error stop 'Zelk: no memory for the real32 copy of a real64 array'
    w = transfer(zelk_mark, 0.0_c_float)
  end subroutine zelk_work

  ! n elements of a from first on, step apart, into w.
  subroutine zelk_copy(a, w, first, n, step)
    real(c_double), intent(in) :: a(*)
    real(c_float), intent(inout) :: w(:)
    integer(c_int64_t), intent(in) :: first, n, step
    integer(c_int64_t) :: k
    do k = first, first + (n - 1) * step, step
      w(k) = real(a(k), c_float)
    end do
  end subroutine zelk_copy

  ! The nodes 1..nx by 1..ny of a grid of the given rows into w, the
  ! elements between them left out.
  subroutine zelk_copy_grid(a, w, rows, nx, ny)
    real(c_double), intent(in) :: a(*)
    real(c_float), intent(inout) :: w(:)
    integer(c_int32_t), intent(in) :: rows, nx, ny
    integer(c_int64_t) :: j
    do j = 0, ny - 1
      call zelk_copy(a, w, j * rows + 1, int(nx, c_int64_t), 1_c_int64_t)
    end do
  end subroutine zelk_copy_grid

  ! The elements the C side changed (before: their bits on the way in) go
  ! back to the caller; the others keep the caller's value.
  subroutine zelk_back(a, w, before)
    real(c_double), intent(inout) :: a(*)
    real(c_float), intent(in) :: w(:)
    integer(c_int32_t), intent(in) :: before(:)
    integer(c_int64_t) :: k
    do k = 1, size(w, kind=c_int64_t)
      if (transfer(w(k), 0_c_int32_t) /= before(k)) a(k) = real(w(k), c_double)
    end do
  end subroutine zelk_back

  subroutine zelk_back_one(a, w)
    real(c_double), intent(inout) :: a
    real(c_float), intent(in) :: w
    if (transfer(w, 0_c_int32_t) /= zelk_mark) a = real(w, c_double)
  end subroutine zelk_back_one

  ! The extents the C side touches: count elements when ok; n points
  ! every |increment|-th and the two elements after them; the nodes of a
  ! grid when ok. 0 where the C side touches none.
  pure function zelk_list(count, ok) result(n)
    integer(c_int32_t), intent(in) :: count
    logical, intent(in) :: ok
    integer(c_int64_t) :: n
    n = 0
    if (ok .and. count > 0) n = count
  end function zelk_list

  pure function zelk_points(count, increment) result(n)
    integer(c_int32_t), intent(in) :: count, increment
    integer(c_int64_t) :: n, k
    k = abs(int(increment, c_int64_t))
    n = 0
    if (count > 0 .and. k > 0) n = (count + 1) * k + 1
  end function zelk_points

  pure function zelk_grid(rows, nx, ny, ok) result(n)
    integer(c_int32_t), intent(in) :: rows, nx, ny
    logical, intent(in) :: ok
    integer(c_int64_t) :: n
    n = 0
    if (ok .and. nx >= 1 .and. ny >= 1 .and. rows >= nx) n = (ny - 1) * int(rows, c_int64_t) + nx
  end function zelk_grid
"""


def signature(ret, arguments):
    return f"{ret} (" + ", ".join(t for t, _ in arguments) + ")"


class Routine:
    def __init__(self, header, name, ret, args):
        self.header, self.name, self.ret, self.args = header, name, ret, args
        self.text = counted_text(name, args)
        self.real = any(a.real for a in args)


def read_headers(headers):
    """The parameters and the client routines of the headers."""
    routines, seen, parameters = [], {}, []
    for path in headers:
        shown = os.path.relpath(path)
        for line, name, value in constants(path):
            where = f"{shown}:{line}"
            if name.upper() in seen:
                raise HeaderError(f"{where}: {name} is also declared at {seen[name.upper()]}")
            seen[name.upper()] = where
            parameters.append((name, value))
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
            routines.append(Routine(os.path.basename(path), name, ret, args))
    for name in HAND_WRITTEN:
        if name not in seen:
            raise HeaderError(f"{name} has a hand-written Fortran form but no header declares it")
    return routines, parameters


def generate(headers):
    routines, parameters = read_headers(headers)
    interfaces, generics, wrappers = [], [], []
    for r in routines:
        interfaces.append(interface_block(r.name, r.ret, r.args))
        # A generic takes a text only as character(*), which the C interface's
        # character array is not.
        plain = r.ret == "void" and all(a.kind in ("value", "out", "array") for a in r.args)
        hand = HAND_WRITTEN.get(r.name)
        single = f"zelk_r4_{r.name}"
        if hand:
            wrappers.append(hand["wrapper"].replace("NAME", single))
        elif plain:
            single = f"zelk_c_{r.name}"  # called directly
        else:
            wrappers.append(c_wrapper(r.name, r.ret, r.args))
        specifics = [single]
        if r.real:
            wrappers.append(double_wrapper(r.name, r.args, single))
            specifics.append(f"zelk_r8_{r.name}")
        if any(a.extent and a.extent.grid for a in r.args):
            for real, form, specific in [("real(c_float)", "r4g", single),
                                         (DOUBLE, "r8g", f"zelk_r8_{r.name}")]:
                specifics.append(f"zelk_{form}_{r.name}")
                wrappers.append(grid_form(specifics[-1], r.args, real, specific))
        kinds = [("real(c_float)", "r4")] + ([(DOUBLE, "r8")] if r.real else [])
        if r.text:
            for real, form in kinds:
                specifics.append(f"zelk_{form}s_{r.name}")
                wrappers.append(short_form(specifics[-1], r.name, r.args, real, r.text))
        count = next((a for a in r.args if a.name == "count"), None) if r.text else None
        for tag, elements in element_sets(r.args):
            for skip, short in [(None, "")] + ([(count, "s")] if r.text else []):
                for real, form in kinds:
                    specifics.append(f"zelk_{form}{short}{tag}_{r.name}")
                    wrappers.append(element_form(specifics[-1], r.name, r.args, real,
                                                 elements, skip))
        generics.append(wrap(f"  interface {r.name}", 4) +
                        wrap(f"    procedure :: {', '.join(specifics)}", 6) +
                        f"  end interface {r.name}\n")

    names = [r.name for r in routines]
    out = ["! The Zelk client routines for Fortran programs: `use zelk`.\n",
           "! Written by fortran/make_module.py from " +
           ", ".join(os.path.basename(h) for h in headers) + "; do not edit.\n",
           "module zelk\n",
           "  use, intrinsic :: iso_c_binding, only: c_int32_t, c_int64_t, c_float, c_double, &\n"
           "                                         c_char, c_null_char, c_loc, c_f_pointer\n",
           "  implicit none\n",
           "  private\n"]
    for k in range(0, len(names), 6):
        out.append("  public :: " + ", ".join(names[k:k + 6]) + "\n")
    if parameters:
        out.append("\n")
        out += [f"  integer(c_int32_t), parameter, public :: {n} = {v}\n" for n, v in parameters]
    out.append("\n  ! The bits of a real no routine writes: what a work copy starts as.\n")
    out.append("  integer(c_int32_t), parameter :: zelk_mark = int(z'7FE5A5A5', c_int32_t)\n")
    out.append("\n  interface\n")
    out.append("\n".join(interfaces))
    out.append("  end interface\n\n")
    out.append("\n".join(generics))
    out.append("\ncontains\n\n")
    out.append("\n".join(wrappers))
    out.append("\n" + HELPERS)
    out.append("\nend module zelk\n")
    return "".join(out), routines


DOC_INTRO = """\
# The Fortran calls

This page lists every routine of the Fortran module `zelk` with its
arguments. It is written by `fortran/make_module.py` from the C headers,
with the module, at every build; a test fails when this copy differs from
the build's (`build/fortran/fortran.md`).

`use zelk` makes every routine below a generic subroutine with an explicit
interface, so a wrong argument is a compile error that names the routine.

- **Reals** are `real` (`real32`, `c_float`) or `real(dp)` (`real64`,
  `c_double`), the same kind for all the reals of one call:
  `call PLOT(x, y, 3)` with `real(dp)` `x`, `y`, and then
  `call PLOT(0.0_dp, 0.0_dp, -3)`. A `real32` call goes to the C routine
  directly. A `real64` call converts: values are passed as `real32`, arrays
  through work copies of the elements the routine reads; what the routine
  writes (out values, and the elements of an array it changes, as listed
  below) is converted back into your variables, and every other element
  keeps its value to the last bit.
- **Integers** are default `integer` (`c_int32_t`).
- **Texts** are `character(*)`: a text whose C routine takes its length is
  passed alone; a text with a separate `count` may be given the count (its
  special values, such as a negative count or 999, keep their meaning) or
  left without it, when the count is `len(text)` (trailing blanks
  included: pass `trim(title)` for a padded variable). A text written back
  goes into a character variable, blank-filled and cut at its length.
- **Arrays** are passed whole (`t`, a column `a(:, j)`, a grid `z` of
  one or two dimensions) or, as in older code, as the element an array
  starts at: `call LINE(x(1), y(1), n, 1, 0, 0)`, a column
  `call LINE(a(1, j), b(1, j), n, 1, 0, 0)`, `call CONTOUR(z(1, 1), ...)`.
  The routine reads, and writes, from that element on as it does an
  array (`SCALE(a(1, j), ...)` stores its first value and step in that
  column after the points). A call gives all its arrays whole or all as
  elements; a grid routine also takes its grids as elements beside whole
  lists (`call CONTOUR(z(1, 1), idim, ..., clev, ndec, ipen, ...)`). The
  elements from that one on must follow each other in memory, as in an
  array declared with its bounds (not an array section with gaps).
- The graph routines are functions in C; from Fortran they are
  subroutines and their results are dropped.

`use zelk` brings the routine `SCALE` in, which hides the intrinsic
function `SCALE(x, i)` in that scope. Where the intrinsic is needed, take
only what you use (`use zelk, only: PLOTS, PLOT, AXIS`), or rename Zelk's
(`use zelk, zelk_scale => SCALE`).
"""

USE_PHRASE = {"in": "read", "out": "written", "inout": "read and written",
              "work": "work space"}


def argument_row(r, a):
    """(type, intent, note) of an argument in the reference."""
    if a.kind == "value":
        kind = "real" if a.real else "integer"
        note = ""
        if r.text and a.name == "count":
            note = f"may be left out: `len({r.text.name})`"
        return kind, "in", note
    if a.kind == "out":
        return ("real" if a.real else "integer"), "inout", "written"
    if a.kind == "array":
        if not a.real:
            return "integer array", intent(a), "written" if a.written else "read"
        return "real array", intent(a), f"{USE_PHRASE[a.use]}: {a.extent.phrase}"
    if a.kind in ("chars", "text"):
        return "character(*)", chars_intent(a) if a.kind == "chars" else "in", \
            "written" if a.kind == "chars" and chars_intent(a) == "inout" else ""
    return "character(*)", "inout", "written, blank-filled"


def document(routines, headers):
    out = [DOC_INTRO]
    for header in [os.path.basename(h) for h in headers]:
        here = [r for r in routines if r.header == header]
        if not here:
            continue
        out.append(f"\n## From `{header}`\n")
        for r in here:
            names = []
            for a in r.args:
                names.append(f"[{a.name}]" if r.text and a.name == "count" else a.name)
            out.append(f"\n### {r.name}\n\n    call {r.name}({', '.join(names)})\n")
            if r.args:
                out.append("\n| argument | type | intent | |\n|---|---|---|---|\n")
                for a in r.args:
                    kind, how, note = argument_row(r, a)
                    out.append(f"| `{a.name}` | {kind} | {how} | {note} |\n")
            back = [a.name for a in r.args if a.written and a.use != "work"]
            if r.args and back:
                out.append(f"\nComes back: `{'`, `'.join(back)}`.\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("-d", "--doc", help="the reference page to write")
    parser.add_argument("headers", nargs="+")
    options = parser.parse_args()
    try:
        text, routines = generate(options.headers)
    except HeaderError as error:
        print(f"make_module.py: error: {error}", file=sys.stderr)
        return 1
    with open(options.output, "w", encoding="utf-8") as f:
        f.write(text)
    if options.doc:
        with open(options.doc, "w", encoding="utf-8") as f:
            f.write(document(routines, options.headers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
