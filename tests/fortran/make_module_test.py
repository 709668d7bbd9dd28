#!/usr/bin/env python3
"""The module generator on small headers: a routine added to a header is in
the module (and compiles), and a declaration it has no rule for stops it
with the header line and what to do.

    make_module_test.py fortran/make_module.py [gfortran]
"""
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None
COMPILER = None
generator = None  # the script, loaded as a module

# The routines that have a hand-written form must be declared somewhere.
BASE = """\
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
/* 1 */ ZELK_API void NUM2TEXT(float value, int32_t decimals, char* buffer, int32_t* length);
ZELKGRPH_API int32_t POST(float xmin, float ymin, float xmax, float ymax, float pxmin,
                          float pymin, float pxmax, float pymax, const float* x,
                          const float* y, const float* v, int32_t npts, int32_t isym,
                          const char* fmt, float hgt);
ZELK_API FILE* PlayBegin(WindowRecord* record);
typedef void (*ZelkAbortCallback)(int32_t force);
"""
END = """\
#ifdef __cplusplus
}
#endif
"""


def run(declarations, pointers=None, arrays=None, client=None):
    """(exit status, module text) of the script on a header holding the
    declarations after BASE, with entries added to its tables of
    non-constant pointers and of real arrays; with a client program, also
    what the compiler says of it (None when it compiles)."""
    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, "zelktest.h")
        with open(header, "w") as f:
            f.write(BASE + declarations + END)
        output = os.path.join(folder, "zelk.f90")
        saved = dict(generator.OUT_POINTERS), dict(generator.REAL_ARRAYS)
        generator.OUT_POINTERS.update(pointers or {})
        generator.REAL_ARRAYS.update(arrays or {})
        sys.argv = [GENERATOR, "-o", output, header]
        try:
            status = generator.main()
        finally:
            for table, old in zip((generator.OUT_POINTERS, generator.REAL_ARRAYS), saved):
                table.clear()
                table.update(old)
        module, said = "", None
        if status == 0:
            with open(output) as f:
                module = f.read()
        if module and COMPILER:
            # gfortran is held to the 2008 standard; flang knows 2018 alone.
            std = ["-std=f2008"] if "gfortran" in COMPILER else []
            compiled = subprocess.run([COMPILER, *std, "-c", output],
                                      capture_output=True, text=True, cwd=folder)
            if compiled.returncode != 0:
                raise AssertionError("the module does not compile:\n" + compiled.stderr)
            if client:
                with open(os.path.join(folder, "client.f90"), "w") as f:
                    f.write(client)
                done = subprocess.run([COMPILER, "-fsyntax-only", "client.f90"],
                                      capture_output=True, text=True, cwd=folder)
                said = done.stderr if done.returncode != 0 else None
        # Continued lines joined, as the compiler reads them.
        return status, re.sub(r"&\n\s*", "", module), said


def line(k=0):
    """The header line of the k-th line of the declarations."""
    return f"zelktest.h:{BASE.count(chr(10)) + 1 + k}: "


def run_refused(declarations):
    """(exit status, what the script says) of a run that is to fail."""
    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, "zelktest.h")
        with open(header, "w") as f:
            f.write(BASE + declarations + END)
        done = subprocess.run(
            [sys.executable, GENERATOR, "-o", os.path.join(folder, "zelk.f90"), header],
            capture_output=True, text=True, cwd=folder)
        return done.returncode, done.stderr


class NewRoutines(unittest.TestCase):
    def test_a_routine_added_to_a_header_is_in_the_module(self):
        status, module, _ = run(
            "/* 30 */ ZELKGRPH_API int32_t SMOOTHED(float* z, int32_t idim, const float* w,\n"
            "                                       int32_t n, const char* label, int32_t count,\n"
            "                                       float* scale);\n"
            "ZELK_API void CAPTION(const char* text, int32_t textLength, int32_t* width);\n"
            "ZELK_API void WSAVE(int32_t n, const char* path, int32_t pathLength, int32_t dpi,\n"
            "                    int32_t* status);\n",
            {"SMOOTHED": {"scale": "out"}, "CAPTION": {"width": "out"}},
            {"SMOOTHED": {"z": ("inout", generator.listed("n")),
                          "w": ("in", generator.listed("n"))}})
        self.assertEqual(status, 0)
        self.assertIn("function zelk_c_SMOOTHED(z, idim, w, n, label, count, scale) "
                      "bind(C, name='SMOOTHED')", module)
        self.assertIn("procedure :: zelk_r4_SMOOTHED, zelk_r8_SMOOTHED, zelk_r4s_SMOOTHED, "
                      "zelk_r8s_SMOOTHED, zelk_r4e_SMOOTHED, zelk_r8e_SMOOTHED, "
                      "zelk_r4se_SMOOTHED, zelk_r8se_SMOOTHED\n", module)
        self.assertIn("  subroutine zelk_r8_SMOOTHED(z, idim, w, n, label, count, scale)\n"
                      "    real(c_double), intent(inout) :: z(*)\n", module)
        self.assertIn("  subroutine zelk_r8s_SMOOTHED(z, idim, w, n, label, scale)", module)
        self.assertIn("call SMOOTHED(z, idim, w, n, label, len(label, c_int32_t), scale)", module)
        self.assertIn("real(c_float), intent(inout) :: scale\n", module)
        self.assertIn("  subroutine zelk_r4_CAPTION(text, width)", module)
        self.assertIn("call zelk_c_CAPTION(text, len(text, c_int32_t), width)", module)
        self.assertIn("  subroutine zelk_r4_WSAVE(n, path, dpi, status)", module)
        self.assertIn("call zelk_c_WSAVE(n, path, len(path, c_int32_t), dpi, status)", module)
        self.assertNotIn("PlayBegin", module)

    @unittest.skipUnless(COMPILER or len(sys.argv) > 2, "needs a Fortran compiler")
    def test_the_kinds_of_a_call_are_checked(self):
        header = ("ZELK_API void MARKS(const float* x, int32_t n, float size);\n"
                  "ZELK_API void MEAN(const float* z, int32_t idim, int32_t nx, int32_t ny,\n"
                  "                   float* mean);\n")
        arrays = {"MARKS": {"x": ("in", generator.listed("n"))},
                  "MEAN": {"z": ("in", generator.grid("nx >= 1"))}}
        pointers = {"MEAN": {"mean": "out"}}
        good = ("program good\n  use zelk\n  real :: x(3) = 1, z(4, 2) = 0, m\n"
                "  double precision :: xd(3) = 1, zd(8) = 0, md\n"
                "  call MARKS(x, 3, 0.5)\n  call MARKS(xd, 3, 0.5d0)\n"
                "  call MEAN(z, 4, 3, 2, m)\n  call MEAN(zd, 4, 3, 2, md)\n"
                # An array given as the element it starts at.
                "  call MARKS(x(2), 2, 0.5)\n  call MARKS(xd(1), 3, 0.5d0)\n"
                "  call MEAN(z(1, 2), 4, 3, 1, m)\n  call MEAN(zd(1), 4, 3, 2, md)\n"
                "end program\n")
        self.assertIsNone(run(header, pointers, arrays, good)[2])
        for call in ["MARKS(x, 3, 0.5)", "MARKS(x(1), 3, 0.5)"]:
            with self.subTest(call=call):
                bad = "program bad\n  use zelk\n  double precision :: x(3) = 1\n" \
                      f"  call {call}\nend program\n"
                said = run(header, pointers, arrays, bad)[2]
                self.assertIsNotNone(said)
                self.assertIn("marks", said.lower())

    def test_enum_constants_become_parameters(self):
        status, module, _ = run("enum { ZELK_NONE = -1 };\n"
                             "enum {\n  ZELK_FIRST = 0x10,\n  ZELK_SECOND = 0x200\n};\n"
                             "ZELK_API void MARK(int32_t kind);\n")
        self.assertEqual(status, 0)
        for name, value in [("ZELK_NONE", -1), ("ZELK_FIRST", 16), ("ZELK_SECOND", 512)]:
            self.assertIn(f"integer(c_int32_t), parameter, public :: {name} = {value}\n", module)
        self.assertIn("subroutine zelk_c_MARK(kind) bind(C, name='MARK')", module)
        self.assertIn("procedure :: zelk_c_MARK\n", module)


class Refused(unittest.TestCase):
    def test_declarations_without_a_rule_stop_the_build(self):
        cases = [
            ("ZELK_API void GRID(float* z, int32_t n);",
             line() + "GRID: cannot classify argument 'float* z'", "REAL_ARRAYS"),
            ("ZELK_API void DOTS(const float* x, int32_t n);",
             line() + "DOTS: cannot classify argument 'const float* x'", "REAL_ARRAYS"),
            ("ZELK_API void COUNTS(int32_t* k);",
             line() + "COUNTS: cannot classify argument 'int32_t* k'", "OUT_POINTERS"),
            ("ZELK_API void LABEL(const char* text, float x);",
             line() + "LABEL: cannot classify argument 'const char* text'", "length"),
            ("ZELK_API void RATE(double r);",
             "RATE: cannot classify argument 'double r'", "no rule for this type"),
            ("ZELK_API char* NAME(void);", "NAME: no rule for the return type 'char*'", ""),
            ("void HIDDEN(float x);", "'void HIDDEN(float x)' has no export macro", ""),
            ("ZELK_API void NUM2TEXT(float value, char* buffer, int32_t* length);",
             "NUM2TEXT is also declared", ""),
            ("ZELK_API void Flood(float x);\nZELK_API void FLOOD(float x);",
             line(1) + "FLOOD is also declared at", ""),
            ("enum { ZELK_NEXT };", line() + "the enum constant 'ZELK_NEXT' needs a value",
             ""),
            ("enum { ZELK_SHIFTED = 1 << 4 };", "'ZELK_SHIFTED = 1 << 4' needs a value", ""),
            ("enum { MARK = 1 };\nZELK_API void MARK(float x);",
             line(1) + "MARK is also declared at " + line(0).rstrip(": "), ""),
        ]
        for declaration, message, hint in cases:
            with self.subTest(declaration=declaration):
                status, error = run_refused(declaration + "\n")
                self.assertEqual(status, 1)
                self.assertIn("make_module.py: error: ", error)
                self.assertIn(message, error)
                self.assertIn(hint, error)

    def test_a_changed_hand_written_routine_stops_the_build(self):
        global BASE
        saved = BASE
        BASE = BASE.replace("int32_t decimals, ", "")
        try:
            status, error = run_refused("")
        finally:
            BASE = saved
        self.assertEqual(status, 1)
        self.assertIn("zelktest.h:5: NUM2TEXT is now 'void (float, char*, int32_t*)'", error)


if __name__ == "__main__":
    GENERATOR = os.path.abspath(sys.argv[1])
    COMPILER = sys.argv[2] if len(sys.argv) > 2 else None
    found = importlib.util.spec_from_file_location("make_module", GENERATOR)
    generator = importlib.util.module_from_spec(found)
    found.loader.exec_module(generator)
    unittest.main(argv=sys.argv[:1])
