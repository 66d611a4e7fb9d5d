#!/usr/bin/env python3
"""The Debian package that `cpack -G DEB` builds, inspected without
installing it.

Builds the package into a temporary folder and checks its control fields and
contents: the version of the programs, the files of an installation under
/usr (the help library when the build makes one), and dependencies that hold
every shared library duv loads. For the last, each library the extracted duv
resolves to, and the X11 platform plugin that Qt loads at run time, must
belong to a package that the .deb depends on, directly or through the
dependencies of the installed packages.

Usage: debian_package.py CPACK BUILD_DIR [--help-library].
Exits 77 (skipped) when dpkg-deb, dpkg-shlibdeps or ldd is missing.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skipping import skip  # noqa: E402
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def output(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def package_names(relations):
    """The package names in a Depends-style field, alternatives included."""
    names = set()
    for relation in re.split(r"[,|]", relations):
        name = relation.strip().split(" ", 1)[0].split(":", 1)[0]
        if name:
            names.add(name)
    return names


def installed_relations():
    """Per installed package the names it depends on; per virtual name the
    packages that provide it."""
    depends, providers = {}, {}
    fields = "${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n"
    for line in output(["dpkg-query", "-W", "-f=" + fields]).splitlines():
        package, status, needs, provides = line.split("\t")
        if not status.endswith(" installed"):
            continue
        depends[package] = depends.get(package, set()) | package_names(needs)
        for name in package_names(provides):
            providers.setdefault(name, set()).add(package)
    return depends, providers


def closure(roots):
    depends, providers = installed_relations()
    reached, pending = set(), list(roots)
    while pending:
        name = pending.pop()
        if name in reached:
            continue
        reached.add(name)
        pending += depends.get(name, set()) | providers.get(name, set())
    return reached


def owners(paths):
    """Per path the installed package that holds the file, trying each path
    as given and as the merged /usr layout names it. One query for all."""
    candidates = {}
    for path in paths:
        real = os.path.realpath(path)
        candidates[path] = [path, real, "/usr" + path, re.sub(r"^/usr", "", path), "/usr" + real]
    every = sorted({name for names in candidates.values() for name in names})
    found = subprocess.run(["dpkg-query", "-S"] + every, capture_output=True, text=True).stdout
    holder = {}
    for line in found.splitlines():
        packages, _, path = line.partition(": ")
        if path and not line.startswith("diversion "):
            holder[path] = packages.split(",")[0].split(":")[0].strip()
    result = {}
    for path, names in candidates.items():
        package = next((holder[name] for name in names if name in holder), None)
        check(package is not None, "no installed package holds " + path)
        result[path] = package
    return result


def loaded_libraries(program):
    libraries = []
    for line in output(["ldd", program]).splitlines():
        check("not found" not in line, f"{program}: {line.strip()}")
        match = re.search(r"(/\S+) \(0x", line)
        if match:
            libraries.append(match.group(1))
    check(libraries, f"ldd found no library of {program}")
    return libraries


def main():
    arguments = [a for a in sys.argv[1:] if a != "--help-library"]
    if len(arguments) != 2:
        print(__doc__)
        return 2
    cpack, build = arguments
    help_library = "--help-library" in sys.argv[1:]
    missing = [tool for tool in ("dpkg-deb", "dpkg-shlibdeps", "ldd") if shutil.which(tool) is None]
    if missing:
        return skip(" and ".join(missing) + " not installed (scripts/setup installs them)")

    work = tempfile.mkdtemp(prefix="duv-deb-")
    try:
        subprocess.run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", work], check=True, stdout=subprocess.DEVNULL)
        packages = glob.glob(os.path.join(work, "duv_*.deb"))
        check(len(packages) == 1, f"cpack made {packages}")
        deb = packages[0]

        version = output([os.path.join(build, "duv-compose"), "--version"]).split()[-1]
        fields = {name: output(["dpkg-deb", "-f", deb, name]).strip()
                  for name in ("Package", "Version", "Architecture", "Depends")}
        check(fields["Package"] == "duv" and fields["Version"] == version,
              f"package {fields['Package']} {fields['Version']}, programs {version}")
        check(fields["Architecture"] == output(["dpkg", "--print-architecture"]).strip(),
              "architecture " + fields["Architecture"])
        print("duv", version, fields["Architecture"], "Depends:", fields["Depends"])

        contents = {line.split()[-1].lstrip(".") for line in output(["dpkg-deb", "-c", deb]).splitlines()}
        expected = ["/usr/bin/duv", "/usr/bin/duv-compose", "/usr/share/applications/duv.desktop",
                    "/usr/share/icons/hicolor/scalable/apps/duv.svg",
                    "/usr/share/man/man1/duv.1.gz", "/usr/share/man/man1/duv-compose.1.gz"]
        expected += [f"/usr/share/icons/hicolor/{n}x{n}/apps/duv.png" for n in ICON_SIZES]
        for name in expected:
            check(name in contents, name + " is not in the package")
        check(("/usr/share/duv/duv.hlp" in contents) == help_library,
              "the help library " + ("is missing from" if help_library else "is unexpectedly in")
              + " the package")

        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        reached = closure(package_names(fields["Depends"]))
        plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqxcb.so")
        check(plugins, "the Qt X11 platform plugin is not installed")
        needed = owners(loaded_libraries(os.path.join(root, "usr/bin/duv")) + plugins[:1])
        for library, package in sorted(needed.items()):
            check(package in reached, f"{library} comes from {package}, which the package does not pull in")
        print(len(needed), "libraries of duv come from packages it depends on")

        compose = os.path.join(root, "usr/bin/duv-compose")
        check(output([compose, "--version"]).split()[-1] == version, "packaged duv-compose --version")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
