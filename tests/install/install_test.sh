#!/usr/bin/env bash
# The installed package as a user reaches it. The build is installed into a
# temporary prefix; the files, SONAMEs and run paths there are checked, and
# that no installed binary, CMake or pkg-config file names the build or
# source folder (nor any file at all when installed with --strip). The examples are then built from examples/package with
# find_package(Zelk) (and a version that is too high must be refused), the
# C and Fortran ones also with pkg-config alone, and each runs offscreen to
# its end: the page keeper (end_of_run.cpp, preloaded) saves the frame as a
# PNG once the program hands control to the shell, checks that the plot
# window was drawn and chooses File > Exit.
#
# Arguments: build folder, source folder, version, libdir, includedir,
# bindir (relative to the prefix), the page keeper module, the folder for
# the examples' pictures, ON/OFF for the Fortran module, and the sanitizer
# flags the libraries were built with (empty for a normal build). The
# compilers come from CC, CXX and FC.
set -uo pipefail
build=$(realpath "$1") source=$(realpath "$2") version=$3
libdir=$4 includedir=$5 bindir=$6 keeper=$7 gallery=$8 fortran=$9 sanitize=${10:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
ok() { echo "ok   $*"; }
fail() {
  echo "FAIL $*"
  failed=1
}
check() { # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL cmake --install"
  exit 1
fi
ok "installed into a temporary prefix"

# The files a client needs, where the package says they are.
expected=(
  "$includedir/zelk/zelkwin.h" "$includedir/zelk/zelkmenu.h" "$includedir/zelk/zelkgrph.h"
  "$libdir/zelk.html" "$libdir/zelkhelp.html" "$bindir/sondel" "$bindir/sondel.html"
  "$bindir/zelk-render" "$libdir/cmake/Zelk/ZelkConfig.cmake" "$libdir/cmake/Zelk/ZelkConfigVersion.cmake"
  "$libdir/pkgconfig/zelkwin.pc" "$libdir/pkgconfig/zelkmenu.pc" "$libdir/pkgconfig/zelkgrph.pc"
)
if [[ $fortran == ON ]]; then
  expected+=("$includedir/zelk/zelk.mod" "$includedir/zelk/zelk.f90" "$libdir/libZelkFortran.a"
             "$libdir/pkgconfig/zelkfortran.pc")
fi
for file in "${expected[@]}"; do
  [[ -s $prefix/$file ]] || fail "installed: $file is missing"
done
ok "installed: ${#expected[@]} files checked"

major=${version%%.*}
for lib in ZelkWin ZelkMenu ZelkGrph; do
  so=$prefix/$libdir/lib$lib.so
  check "lib$lib.so.$major is the SONAME of lib$lib.so" \
    grep -q "Library soname: \[lib$lib.so.$major\]" <(readelf -d "$so" 2>&1)
done

# No installed binary reaches into the build: every run path is relative to
# the file itself, and no dynamic entry names the build or source folder.
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  dynamic=$(readelf -d "$file" 2>&1)
  if grep -qF -e "$build" -e "$source" <<<"$dynamic"; then
    fail "$file names the build folder: $(grep -F -e "$build" -e "$source" <<<"$dynamic")"
  fi
  for runpath in $(sed -n 's/.*R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p' <<<"$dynamic" | tr ':' ' '); do
    [[ $runpath == '$ORIGIN'* ]] || fail "$file has the run path $runpath"
  done
done < <(find "$prefix" -type f -print0)
ok "installed binaries: run paths from \$ORIGIN only, no build folder"
if grep -rlF -e "$build" -e "$source" "$prefix/$libdir/cmake" "$prefix/$libdir/pkgconfig"; then
  fail "the CMake or pkg-config files above name the build folder"
else
  ok "CMake and pkg-config files: no build folder"
fi

# Installed with --strip, no file at all names the build or source folder
# (without it, the debugging information does, as usual). Sanitized code
# keeps its source paths for its reports whatever is stripped.
if [[ -n $sanitize ]]; then
  echo "skip --strip: sanitized code names its source files for its reports"
elif ! cmake --install "$build" --prefix "$work/stripped" --strip >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install --strip"
elif grep -rlF -e "$build" -e "$source" "$work/stripped"; then
  fail "the installed files above name the build folder after --strip"
else
  ok "installed with --strip: no file names the build folder"
fi
rm -rf "$work/stripped"

# find_package with a version: the installed one and a lower minor are
# taken, a higher minor or another major is refused for its version.
minor=$(cut -d. -f2 <<<"$version")
mkdir -p "$work/version"
cat >"$work/version/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(VersionCheck NONE)
find_package(Zelk ${wanted} REQUIRED)
if(NOT TARGET Zelk::ZelkWin OR NOT TARGET Zelk::ZelkMenu OR NOT TARGET Zelk::ZelkGrph)
  message(FATAL_ERROR "targets missing")
endif()
EOF
while read -r wanted expect; do
  cmake -S "$work/version" -B "$work/version/b-$wanted" -Dwanted="$wanted" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/version.log" 2>&1
  status=$?
  if [[ $expect == found && $status -eq 0 ]]; then
    ok "find_package(Zelk $wanted) is found"
  elif [[ $expect == refused && $status -ne 0 ]] &&
       grep -qF "requested version \"$wanted\"" "$work/version.log"; then
    ok "find_package(Zelk $wanted) is refused for its version"
  else
    fail "find_package(Zelk $wanted): status $status, expected $expect"
    cat "$work/version.log"
  fi
done <<EOF
$version found
$major.0 found
$major.$((minor + 1)) refused
$((major + 1)).0 refused
EOF

# The examples with find_package, built as a user builds them.
flags=(-DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_Fortran_FLAGS="$sanitize"
       -DCMAKE_EXE_LINKER_FLAGS="$sanitize")
if ! cmake -S "$source/examples/package" -B "$work/clients" -G Ninja "${flags[@]}" \
       -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
       >"$work/clients.log" 2>&1 ||
   ! cmake --build "$work/clients" >>"$work/clients.log" 2>&1; then
  cat "$work/clients.log"
  echo "FAIL the examples do not build against the installed package"
  exit 1
fi
ok "examples built with find_package(Zelk)"

# The sanitizer's runtime, for programs that must preload it (it must come
# first).
runtime=
if [[ -n $sanitize ]]; then
  runtime=$(realpath "$("${CC:-cc}" -print-file-name=libasan.so)")
fi

# Other Fortran compilers: Zelk::fortran builds the module from its
# installed source; the example and the real32/real64 test run with each.
fortran_programs=()
if [[ $fortran == ON ]]; then
  for fc in "${FC:-gfortran}" flang-new-19; do
    if ! command -v "$fc" >/dev/null; then
      fail "$fc is not installed (scripts/install-deps.sh installs it)"
      continue
    fi
    name=$(basename "$fc")
    # A sanitized build's archive needs its runtime linked in by the same
    # compiler family; another compiler's program gets the runtime preloaded.
    fcflags=()
    [[ $name == gfortran* ]] && fcflags=("${flags[@]}")
    for project in examples/package tests/install/kinds; do
      out=$work/fortran-$name-$(basename "$project")
      if FC=$fc cmake -S "$source/$project" -B "$out" -G Ninja "${fcflags[@]}" \
           -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
           >"$work/fortran.log" 2>&1 && cmake --build "$out" >>"$work/fortran.log" 2>&1; then
        ok "$project built with $fc"
      else
        cat "$work/fortran.log"
        fail "$project does not build with $fc"
      fi
    done
    fortran_programs+=("$work/fortran-$name-package/first_plot_fortran")
    if timeout -k 5 60 env -u LD_LIBRARY_PATH -u DISPLAY QT_QPA_PLATFORM=offscreen \
         XDG_CONFIG_HOME="$work/config" ${runtime:+LD_PRELOAD="$runtime"} \
         "$work/fortran-$name-kinds/kinds_test" </dev/null \
         >"$work/run.log" 2>&1; then
      ok "kinds_test built with $fc: $(tail -1 "$work/run.log")"
    else
      fail "kinds_test built with $fc"
      cat "$work/run.log"
    fi
  done
fi

# pkg-config alone, from the prefix.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
check "pkg-config --modversion zelkwin is $version" \
  test "$(pkg-config --modversion zelkwin)" = "$version"
pc_libdir=$(pkg-config --variable=libdir zelkwin)
mkdir -p "$work/pc"
# shellcheck disable=SC2046,SC2086  # the flags are words
check "the C example built with pkg-config --cflags --libs zelkmenu zelkwin" \
  "${CC:-cc}" $sanitize "$source/examples/first_plot.c" \
  $(pkg-config --cflags --libs zelkmenu zelkwin) -lm -Wl,-rpath,"$pc_libdir" -o "$work/pc/first_plot"
if [[ $fortran == ON ]]; then
  # shellcheck disable=SC2046,SC2086
  check "the Fortran example built with pkg-config --cflags --libs zelkfortran" \
    "${FC:-gfortran}" $sanitize "$source/examples/first_plot.f90" \
    $(pkg-config --cflags --libs zelkfortran) -Wl,-rpath,"$pc_libdir" \
    -J "$work/pc" -o "$work/pc/first_plot_fortran"
fi

# Every example program reaches the installed libraries, not the build's.
programs=("$work/clients/first_plot" "$work/clients/unicode_plot" "$work/clients/resonance_plot"
          "$work/clients/graph_plot"
          "$work/clients/contour_plot" "$work/clients/gridding_plot" "$work/clients/surface_plot"
          "$work/clients/errorbar_plot"
          "$work/pc/first_plot")
if [[ $fortran == ON ]]; then
  programs+=("$work/clients/first_plot_fortran" "$work/clients/unicode_plot_fortran"
             "$work/pc/first_plot_fortran"
             "${fortran_programs[@]}")
fi
for program in "${programs[@]}"; do
  libs=$(env -u LD_LIBRARY_PATH ldd "$program" | grep -E 'libZelk(Win|Menu|Grph)')
  if grep -qF "$build" <<<"$libs" || ! grep -qF "$prefix/$libdir" <<<"$libs"; then
    fail "${program#"$work"/} does not load the installed libraries: $libs"
  fi
done

# Run each to its end offscreen; those of the CMake build are the gallery's
# pictures.
mkdir -p "$gallery" "$work/config"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  case $program in
    "$work/clients/"*) picture=$gallery/$name.png ;;
    *) picture=$work/pc/$name.png ;;
  esac
  rm -f "$picture"
  # The preload goes to the program alone, not to timeout.
  timeout -k 5 60 env -u LD_LIBRARY_PATH -u DISPLAY QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$runtime $keeper" ZELK_PICTURE="$picture" \
    "$program" </dev/null >"$work/run.log" 2>&1
  status=$?
  if [[ $status -eq 0 && -s $picture ]] && grep -q "pixels drawn" "$work/run.log"; then
    ok "${program#"$work"/} ended with status 0: $(grep "pixels drawn" "$work/run.log")"
  else
    fail "${program#"$work"/}: status $status"
    cat "$work/run.log"
  fi
done

# The gallery: each example's page beside its source (docs/gallery.md is a
# copy of this one, docs/gallery/ of the pictures).
{
  cat <<'EOF'
# Gallery

The page of each example program, as the test suite draws it: the test
`install_test` (`tests/install/install_test.sh`) installs Zelk into a
temporary prefix, builds `examples/package` against it and runs each
program offscreen; when the program hands control to the shell, the frame
is saved as a picture. To make these pictures again:

    scripts/test.sh      # or: ctest --test-dir build -R install_test
    cp build/artefacts/gallery/*.png docs/gallery/
    cp build/artefacts/gallery/gallery.md docs/
EOF
  while IFS='|' read -r name language file fence page; do
    [[ -s $gallery/$name.png ]] || { fail "gallery: no picture of $file" >&2; continue; }
    printf '\n## %s: `%s`\n\n' "$language" "$file"
    printf '<table><tr><td valign="top"><img src="gallery/%s.png" width="480" alt="%s"></td>\n' \
      "$name" "The page of $file"
    printf '<td valign="top">\n\n```%s\n' "$fence"
    cat "$source/$file"
    printf '```\n\n'
    [[ -z $page ]] || printf 'The page itself is drawn by `%s`.\n\n' "$page"
    printf '</td></tr></table>\n'
  done < <(
    [[ $fortran == ON ]] && echo 'first_plot_fortran|Fortran|examples/first_plot.f90|fortran|'
    cat <<'EOF'
first_plot|C|examples/first_plot.c|c|
unicode_plot|C|examples/unicode_plot.c|c|
resonance_plot|C++|examples/resonance_plot.cpp|cpp|
graph_plot|C|examples/graph_plot.c|c|
contour_plot|C|examples/contour_plot.c|c|examples/contour_page.c
gridding_plot|C|examples/gridding_plot.c|c|examples/gridding_page.c
surface_plot|C|examples/surface_plot.c|c|examples/surface_page.c
errorbar_plot|C|examples/errorbar_plot.c|c|examples/errorbar_page.c
EOF
    [[ $fortran == ON ]] && echo 'unicode_plot_fortran|Fortran|examples/unicode_plot.f90|fortran|'
  )
} >"$gallery/gallery.md"

# The installed Sondel starts from its own folder (its libraries through
# its run path) and runs until stopped.
timeout -k 5 3 env -u LD_LIBRARY_PATH -u DISPLAY QT_QPA_PLATFORM=offscreen \
  XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$runtime" "$prefix/$bindir/sondel" </dev/null \
  >"$work/sondel.log" 2>&1
status=$?
if [[ $status -eq 124 ]]; then
  ok "the installed sondel runs until stopped"
else
  fail "the installed sondel: status $status"
  cat "$work/sondel.log"
fi
# The installed zelk-render finds its libraries and prints its manual.
if env -u LD_LIBRARY_PATH LD_PRELOAD="$runtime" "$prefix/$bindir/zelk-render" --help \
  >"$work/render.log" 2>&1 && grep -q '^EXIT STATUS$' "$work/render.log"; then
  ok "the installed zelk-render prints its manual"
else
  fail "the installed zelk-render --help"
  cat "$work/render.log"
fi
exit $failed
