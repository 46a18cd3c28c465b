"""The extension module, built against an installed quilmark library.

The library is found at QUILMARK_PREFIX when that is set (the prefix given to
`cmake --install`), otherwise through pkg-config (`quilmark.pc`). Its static archive
is linked into the module, so that the installed module needs no library path; only
libutf8proc is loaded beside it.
"""

import glob
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup

ARCHIVE = "libquilmark_soundex.a"


def pkg_config(variable):
    if shutil.which("pkg-config") is None:
        return None
    done = subprocess.run(
        ["pkg-config", f"--variable={variable}", "quilmark"], capture_output=True, text=True
    )
    return done.stdout.strip() or None if done.returncode == 0 else None


def find_library():
    """(include folder, archive) of the library, or exits saying how to name it."""
    prefix = os.environ.get("QUILMARK_PREFIX")
    if prefix:
        include = os.path.join(prefix, "include")
        libdirs = [os.path.join(prefix, "lib"), os.path.join(prefix, "lib64")]
        libdirs += sorted(glob.glob(os.path.join(prefix, "lib", "*-linux-gnu")))
        where = f"QUILMARK_PREFIX={prefix}"
    else:
        include, libdir = pkg_config("includedir"), pkg_config("libdir")
        libdirs = [libdir] if libdir else []
        where = "pkg-config quilmark"
    header = os.path.join(include or "", "quilmark", "phonetic.h")
    archives = [os.path.join(d, ARCHIVE) for d in libdirs if os.path.isfile(os.path.join(d, ARCHIVE))]
    if include is None or not os.path.isfile(header) or not archives:
        sys.exit(
            f"quilmark: the library was not found ({where}). Install it first "
            "(cmake --install build/default --prefix PREFIX) and set QUILMARK_PREFIX=PREFIX, "
            "or put its quilmark.pc on PKG_CONFIG_PATH."
        )
    return include, archives[0]


include, archive = find_library()

setup(
    ext_modules=[
        Extension(
            "quilmark._quilmark",
            sources=sorted(glob.glob("src/*.c")),
            depends=glob.glob("src/*.h"),
            include_dirs=[include],
            extra_objects=[archive],
            libraries=["utf8proc", "stdc++", "m"],
            # The archive's own symbols stay inside the module.
            extra_link_args=["-Wl,--exclude-libs,ALL"],
            extra_compile_args=["-fvisibility=hidden"],
        )
    ]
)
