"""Where the tests find the built tree: ctest sets these (python/CMakeLists.txt)."""

import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("QUILMARK_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
CENSUS = SOURCE_DIR / "bench" / "data" / "surnames-1990-census.txt"


@pytest.fixture(scope="session")
def census_names():
    return CENSUS.read_text(encoding="ascii").splitlines()


@pytest.fixture(scope="session")
def tool_codes():
    """The soundex tool's codes of a list, for an algorithm: what the module must match."""
    tool = os.environ.get("QUILMARK_SOUNDEX_TOOL")
    if not tool:
        pytest.skip("QUILMARK_SOUNDEX_TOOL is not set (run through ctest)")

    def codes(names, *options):
        done = subprocess.run(
            [tool, "--codes-only", "--no-alphabet", *options],
            input="".join(n + "\n" for n in names),
            capture_output=True,
            text=True,
            check=True,
            timeout=120,
        )
        return done.stdout.splitlines()

    return codes
