"""The package installed offline as a user installs it: the library into a prefix with
CMake, then Debian's pip, with no index and no build isolation, into a scratch venv."""

import os
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

TIMEOUT = 180


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)
    assert done.returncode == 0, f"{command}\n{done.stdout}\n{done.stderr}"
    return done.stdout


def test_pip_installs_the_package_offline(tmp_path):
    build = os.environ.get("QUILMARK_BUILD_DIR")
    if not build:
        pytest.skip("QUILMARK_BUILD_DIR is not set (run through ctest)")
    prefix, venv, source = tmp_path / "prefix", tmp_path / "venv", tmp_path / "source"
    run([shutil.which("cmake"), "--install", build, "--prefix", str(prefix)])
    # pip builds in the folder it is given: a copy keeps the tree clean.
    shutil.copytree(SOURCE_DIR / "python", source, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip", str(venv)])
    python = str(venv / "bin" / "python")
    environment = dict(os.environ, QUILMARK_PREFIX=str(prefix), PIP_CONFIG_FILE=os.devnull)
    environment.pop("PYTHONPATH", None)
    run(
        [sys.executable, "-m", "pip", "--python", python, "install", "--no-build-isolation",
         "--no-index", "--no-cache-dir", str(source)],
        env=environment,
    )
    # The library was linked in: the installed module runs with the prefix gone.
    shutil.rmtree(prefix)
    out = run(
        [python, "-c",
         "import quilmark, pathlib; "
         "p = pathlib.Path(quilmark.__file__).parent; "
         "print(p); print(quilmark.soundex(['Müller', 'Ashcraft'])); "
         "print(sorted(f.name for f in p.iterdir() if f.suffix in ('.pyi', '.typed')))"],
        env=environment, cwd=tmp_path,
    )
    where, codes, typing = out.splitlines()
    assert where.startswith(str(venv))
    assert codes == "['M460', 'A226']"
    assert typing == "['__init__.pyi', 'py.typed']"


def test_without_the_library_the_build_says_how_to_name_it(tmp_path):
    source = tmp_path / "source"
    shutil.copytree(SOURCE_DIR / "python", source, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    environment = dict(os.environ, QUILMARK_PREFIX=str(tmp_path / "nowhere"))
    done = subprocess.run([sys.executable, "setup.py", "--name"], cwd=source, env=environment,
                          capture_output=True, text=True, timeout=TIMEOUT)
    assert done.returncode != 0
    assert "QUILMARK_PREFIX" in done.stderr and "cmake --install" in done.stderr
