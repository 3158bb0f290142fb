#!/usr/bin/env python3
"""What the web build's code costs, by library and by part of the code.

    bench/web-size-breakdown.py build/web/apps/zelvar/zelvar.wasm [--top N] [--groups N]

Reads the WebAssembly module itself (sections, function bodies, data segments) and names its
functions from the symbol map the link writes beside it (zelvar.js.symbols, from
--emit-symbol-map) or from the module's own name section (a --profiling-funcs link). Names are
demangled with c++filt and each function is counted for one group:

  - the library it comes from: libc++, libc++abi, libc and malloc, nlohmann json, pugixml, glm;
  - our engine, by the folder that declares the function's class (engine/include/engine/<folder>);
  - the configurator, by its namespace (Brenvik::Zelvar::ArticlePrefab, ...).

A template instantiated for another library's type counts for the template's owner
(std::vector<nlohmann::json> is libc++), and what the optimiser inlined counts for the function
it was inlined into. Sizes are the bytes of the function bodies in the module as shipped (before
gzip); the gzip column compresses each group's bodies on their own, a rough guide only.
"""

import argparse
import collections
import gzip
import os
import re
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SECTION_NAMES = {
    0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
    7: "export", 8: "start", 9: "elem", 10: "code", 11: "data", 12: "datacount", 13: "tag",
}


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, pos


def read_name(data, pos):
    length, pos = leb(data, pos)
    return data[pos:pos + length].decode("utf-8", "replace"), pos + length


class Module:
    """The parts of a module this report needs: section sizes, function bodies, data, names."""

    def __init__(self, data):
        if data[:4] != b"\0asm":
            raise ValueError("not a WebAssembly module")
        self.sections = []  # (name, size)
        self.imported_functions = 0
        self.bodies = []  # (function index, body bytes)
        self.data_bytes = 0
        self.data_segments = 0
        self.data = bytearray()
        self.names = {}
        pos = 8
        while pos < len(data):
            kind = data[pos]
            size, body = leb(data, pos + 1)
            end = body + size
            name = SECTION_NAMES.get(kind, str(kind))
            if kind == 0:
                custom, _ = read_name(data, body)
                name = "custom " + custom
                if custom == "name":
                    self._read_names(data, body, end)
            elif kind == 2:
                self._count_imports(data, body)
            elif kind == 10:
                self._read_code(data, body)
            elif kind == 11:
                self._read_data(data, body)
            self.sections.append((name, size))
            pos = end

    def _count_imports(self, data, pos):
        count, pos = leb(data, pos)
        for _ in range(count):
            _, pos = read_name(data, pos)
            _, pos = read_name(data, pos)
            kind = data[pos]
            pos += 1
            if kind == 0:  # function: type index
                _, pos = leb(data, pos)
                self.imported_functions += 1
            elif kind == 1:  # table: element type, limits
                pos += 1
                flags, pos = leb(data, pos + 0)
                _, pos = leb(data, pos)
                if flags & 1:
                    _, pos = leb(data, pos)
            elif kind == 2:  # memory: limits
                flags, pos = leb(data, pos)
                _, pos = leb(data, pos)
                if flags & 1:
                    _, pos = leb(data, pos)
            elif kind == 3:  # global: type, mutability
                pos += 2
            elif kind == 4:  # tag: attribute, type index
                pos += 1
                _, pos = leb(data, pos)

    def _read_code(self, data, pos):
        count, pos = leb(data, pos)
        for i in range(count):
            size, body = leb(data, pos)
            self.bodies.append((self.imported_functions + i, data[body:body + size]))
            pos = body + size

    def _read_data(self, data, pos):
        count, pos = leb(data, pos)
        self.data_segments = count
        for _ in range(count):
            flags, pos = leb(data, pos)
            if flags == 2:
                _, pos = leb(data, pos)
            if flags in (0, 2):  # an offset expression: i32.const N or global.get N, then end
                opcode = data[pos]
                if opcode in (0x41, 0x23):
                    _, pos = leb(data, pos + 1)
                else:  # another constant form: scan to its end opcode
                    while data[pos] != 0x0B:
                        pos += 1
                pos += 1
            size, pos = leb(data, pos)
            self.data_bytes += size
            self.data += data[pos:pos + size]
            pos += size

    def _read_names(self, data, pos, end):
        _, pos = read_name(data, pos)
        while pos < end:
            kind = data[pos]
            size, body = leb(data, pos + 1)
            if kind == 1:  # function names
                count, p = leb(data, body)
                for _ in range(count):
                    index, p = leb(data, p)
                    self.names[index], p = read_name(data, p)
            pos = body + size


def symbol_map(path):
    names = {}
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                # The map writes characters outside [A-Za-z0-9_$.] as \xx (hex).
                names[int(index)] = re.sub(r"\\([0-9a-fA-F]{2})",
                                           lambda m: chr(int(m.group(1), 16)), name)
    return names


def demangle(names):
    mangled = sorted({n for n in names.values() if n.startswith("_Z")})
    if not mangled:
        return names
    try:
        out = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True,
                             text=True, check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        return names
    plain = dict(zip(mangled, out))
    return {i: plain.get(n, n) for i, n in names.items()}


def strip_nested(text, open_char, close_char):
    """Removes every balanced open_char...close_char group."""
    out, depth = [], 0
    for c in text:
        if c == open_char:
            depth += 1
        elif c == close_char and depth:
            depth -= 1
        elif not depth:
            out.append(c)
    return "".join(out)


def qualified_name(name):
    """engine::Package::open from 'bool engine::Package::open<int>(std::span<...>) const'."""
    name = name.replace("(anonymous namespace)", "{anon}")
    name = re.sub(r"^byn\$mgfn-shared\$", "", name)  # functions binaryen merged
    name = re.sub(r" \(\.[a-z0-9_.]+\)$", "", name)  # coroutine parts: (.resume), (.destroy)
    name = re.sub(r"\boperator(\(\)|<=>|<<=|>>=|<<|>>|<=|>=|<|>|\[\]|->\*?|[^\s(]+)", "operator", name)
    name = strip_nested(name, "<", ">")
    name = strip_nested(name, "(", ")")
    name = re.sub(r"(\s+(const|volatile|&&|&|noexcept))+$", "", name.strip())
    for prefix in ("vtable for ", "typeinfo for ", "typeinfo name for ", "non-virtual thunk to ",
                   "virtual thunk to ", "guard variable for "):
        if name.startswith(prefix):
            name = name[len(prefix):]
    tokens = name.split()
    return tokens[-1] if tokens else name


def engine_folders():
    """Class and namespace name -> engine folder, from the engine's headers and sources."""
    folders = {}
    declared = re.compile(r"^\s*(?:class|struct|enum class|enum|namespace|using)\s+(\w+)", re.M)
    function = re.compile(r"^[\w:<>,&*\s]+?\b(\w+)\s*\(", re.M)
    for root in ("engine/include/engine", "engine/src"):
        base = os.path.join(REPO, root)
        if not os.path.isdir(base):
            continue
        for folder in sorted(os.listdir(base)):
            path = os.path.join(base, folder)
            if not os.path.isdir(path):
                continue
            for dirpath, _, files in os.walk(path):
                for file in files:
                    if not file.endswith((".h", ".cpp")):
                        continue
                    with open(os.path.join(dirpath, file), encoding="utf-8",
                              errors="replace") as source:
                        text = source.read()
                    stem = os.path.splitext(file)[0]
                    folders.setdefault(stem, folder)
                    for match in declared.finditer(text):
                        folders.setdefault(match.group(1), folder)
                    if root.endswith("include/engine"):
                        for match in function.finditer(text):
                            folders.setdefault(match.group(1), folder)
    return folders


LIBC_NAMES = re.compile(
    r"^(_?_?(dl|em)?(malloc|free|calloc|realloc|memalign|posix_memalign|sbrk)|dispose_chunk|"
    r"tmalloc_\w+|init_mparams|sys_alloc|prepend_alloc|release_unused_segments|"
    r"__?\w*(printf|scanf|scan|fmt|fwrite|fread|strto\w*|intscan|floatscan|shgetc|shlim|"
    r"towrite|toread|stdio\w*|lock|unlock|ofl\w*|syscall\w*|errno\w*|lseek|fdopen|fopen\w*|"
    r"lctrans\w*|pthread\w*|wasi\w*|emscripten\w*|libc\w*|__\w+)|"
    r"\w*(printf|scanf|strto\w*|memcpy|memmove|memset|memcmp|memchr|strlen|strcmp|strncmp|"
    r"strchr|strrchr|strstr|strerror\w*|wcs\w*|wmem\w*|mbr?towc|wcr?tomb|mbsrtowcs|"
    r"wcsnrtombs|mbsnrtowcs|btowc|wctob|frexpl?|fmodl?|scalbnl?|copysignl?|fabsl?|"
    r"ldexp|pow|exp|log\w*|sqrt|floor|ceil|round|trunc|sin|cos|tan|atan2?|asin|acos|"
    r"getenv|setlocale|newlocale|freelocale|uselocale|localeconv|abort|exit|atexit|"
    r"fflush|fputs|puts|fputc|putc|getc|ungetc|fgets|fclose|fseek\w*|ftell\w*|open|close|"
    r"read|write|stat|fstat|lstat|mkdir|rmdir|unlink|rename|opendir|readdir|closedir|"
    r"access|getcwd|time|clock\w*|gettimeofday|isatty|isw?\w+|tolower|toupper|qsort\w*|"
    r"bsearch|rand|srand|vs?n?printf|sn?printf|sscanf|vsscanf|dup\w*|pad|out|fmt_\w+|"
    r"pop_arg|getint|printf_core|\w+_l))$")


def group_of(name, folders):
    qualified = qualified_name(name)
    parts = [p for p in qualified.split("::") if p]
    first = parts[0] if parts else qualified
    if first == "nlohmann" or "nlohmann::" in name and first == "{anon}":
        return "lib: nlohmann json"
    if first == "pugi" or first == "pugi::impl":
        return "lib: pugixml"
    if first == "glm":
        return "lib: glm"
    if first in ("__cxxabiv1", "__cxa_demangle") or qualified.startswith(("__cxa_", "_Unwind",
                                                                          "__gxx_", "unw_")):
        return "lib: libc++abi (exceptions, RTTI, demangler)"
    if first == "std":
        return "lib: libc++"
    if first == "engine":
        for part in parts[1:]:
            if part in ("{anon}", "detail"):  # namespaces every folder has
                continue
            folder = folders.get(part)
            if folder:
                return "engine/" + folder
        return "engine (file-local helpers)"
    if first == "Brenvik":
        return "src: " + "::".join(p for p in parts[1:3] if p != "{anon}")
    if qualified == "main":
        return "apps/zelvar main"
    if len(parts) == 1 and LIBC_NAMES.match(qualified):
        return "lib: libc and malloc"
    if len(parts) == 1 and not name.startswith("_Z"):
        return "other C symbols (runtime, libc)"
    return "other: " + first


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("wasm", help="the linked module (zelvar.wasm)")
    parser.add_argument("--symbols", help="symbol map (default: <module>.js.symbols if present)")
    parser.add_argument("--top", type=int, default=25, help="largest functions to list")
    parser.add_argument("--groups", type=int, default=40, help="largest groups to list")
    args = parser.parse_args()

    with open(args.wasm, "rb") as f:
        raw = f.read()
    module = Module(raw)
    symbols = args.symbols or os.path.splitext(args.wasm)[0] + ".js.symbols"
    names = dict(module.names)
    if os.path.exists(symbols):
        names.update(symbol_map(symbols))
    if not names:
        sys.exit("web-size-breakdown: no function names: link with --emit-symbol-map "
                 "or --profiling-funcs")
    names = demangle(names)
    folders = engine_folders()

    print(f"{args.wasm}: {len(raw)} B, gzip {len(gzip.compress(raw, 9))} B")
    print("\nsections (B):")
    for name, size in sorted(module.sections, key=lambda s: -s[1]):
        print(f"  {size:9d}  {name}")
    print(f"  data: {module.data_segments} segments, {module.data_bytes} B, gzip "
          f"{len(gzip.compress(bytes(module.data), 9))} B (constants, strings, vtables, RTTI; "
          "embedded files if any)")

    groups = collections.defaultdict(lambda: [0, 0, bytearray()])
    functions = []
    for index, body in module.bodies:
        name = names.get(index, f"<function {index}>")
        group = group_of(name, folders)
        entry = groups[group]
        entry[0] += len(body)
        entry[1] += 1
        entry[2] += body
        functions.append((len(body), name, group))
    code = sum(len(b) for _, b in module.bodies)

    print(f"\ncode by group ({len(module.bodies)} functions, {code} B of function bodies):")
    print(f"  {'bytes':>9} {'share':>6} {'gzip':>8} {'funcs':>6}  group")
    ranked = sorted(groups.items(), key=lambda g: -g[1][0])
    for group, (size, count, body) in ranked[:args.groups]:
        print(f"  {size:9d} {100.0 * size / code:5.1f}% {len(gzip.compress(bytes(body), 9)):8d}"
              f" {count:6d}  {group}")
    if len(ranked) > args.groups:
        rest = ranked[args.groups:]
        print(f"  {sum(g[1][0] for g in rest):9d}        {'':8} {sum(g[1][1] for g in rest):6d}"
              f"  ({len(rest)} smaller groups)")

    templates = collections.defaultdict(lambda: [0, 0])
    for size, name, group in functions:
        if group == "lib: libc++":
            parts = qualified_name(name).split("::")
            key = "::".join(p for p in parts[:3] if p not in ("{anon}",))
            templates[key][0] += size
            templates[key][1] += 1
    print("\nlibc++ by template (instantiated for our types mostly):")
    for key, (size, count) in sorted(templates.items(), key=lambda t: -t[1][0])[:12]:
        print(f"  {size:9d} {count:6d}  {key}")

    print(f"\nlargest functions:")
    for size, name, group in sorted(functions, reverse=True)[:args.top]:
        shown = name if len(name) <= 110 else name[:107] + "..."
        print(f"  {size:8d}  [{group}]  {shown}")


if __name__ == "__main__":
    main()
