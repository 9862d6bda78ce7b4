"""What the module's tests share: the programs, the example files and the report's blocks."""

import os
import pathlib
import shutil
import subprocess
import tempfile

SOURCE_DIR = pathlib.Path(os.environ["DOVREL_SOURCE_DIR"])
EXAMPLE = SOURCE_DIR / "examples" / "analyses.txt"
TRAVERSE = SOURCE_DIR / "examples" / "garnet_traverse.txt"
PROGRAMS = {62: os.environ["DOVREL62_EXE"], 2: os.environ["DOVREL2_EXE"]}
OXIDES = ["SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O"]
CATIONS = ["Si", "Ti", "Al", "Cr", "Fe3", "Fe2", "Mn", "Mg", "Ca", "Na", "K"]
RULE = "_" * 80


class TempDirTestCase:
    """Mixin: a fresh directory per test, removed afterwards."""

    def make_temp_dir(self):
        path = pathlib.Path(tempfile.mkdtemp(prefix="dovrel_py_"))
        self.addCleanup(shutil.rmtree, path, ignore_errors=True)
        return path

    def copy_into_temp(self, source):
        target = self.make_temp_dir() / source.name
        shutil.copyfile(source, target)
        return target


def run_program(model_set, path, P=6, T=550, *options):
    """Runs dovrel62 or dovrel2 on one file; returns the finished process."""
    return subprocess.run(
        [PROGRAMS[model_set], "-P", str(P), "-T", str(T), *options, str(path)],
        capture_output=True, text=True, stdin=subprocess.DEVNULL, check=False)


def report_blocks(report_path):
    """The sample blocks of a report: each a list of its lines from the name line on."""
    text = pathlib.Path(report_path).read_text(encoding="latin-1")
    blocks = []
    for chunk in text.split(RULE + "\n")[1:]:
        lines = chunk.split("\n")[1:]  # the empty line after the rule
        while lines and lines[-1] == "":
            lines.pop()
        blocks.append(lines)
    return blocks
