"""dovrel.run_file: the programs' run of a file, silent, with their outputs and messages."""

import errno
import os
import tempfile
import unittest

import dovrel
from support import EXAMPLE, TempDirTestCase, run_program

OUTPUT_SUFFIXES = ["_o.txt", "_tab.txt", "_eqd.txt"]


class SilentOutput:
    """Catches what is written to the process's standard output and error descriptors."""

    def __enter__(self):
        self.file = tempfile.TemporaryFile()
        self.saved = [os.dup(1), os.dup(2)]
        for fd in (1, 2):
            os.dup2(self.file.fileno(), fd)
        return self

    def __exit__(self, *exc):
        for fd, saved in zip((1, 2), self.saved):
            os.dup2(saved, fd)
            os.close(saved)
        self.file.seek(0)
        self.text = self.file.read()
        self.file.close()


class RunFile(TempDirTestCase, unittest.TestCase):
    def test_the_outputs_are_the_programs_byte_for_byte(self):
        for model_set, P, T in ((62, 6, 550), (2, 12.5, 750)):
            with self.subTest(model_set=model_set):
                by_module = self.copy_into_temp(EXAMPLE)
                by_program = self.copy_into_temp(EXAMPLE)
                result = dovrel.run_file(by_module, P=P, T=T, model_set=model_set)
                self.assertEqual(run_program(model_set, by_program, P, T).returncode, 0)
                self.assertEqual(result.written, [
                    by_module.with_name(by_module.stem + s) for s in OUTPUT_SUFFIXES])
                for written in result.written:
                    self.assertEqual(written.read_bytes(),
                                     by_program.with_name(written.name).read_bytes())

    def test_nothing_is_printed_warnings_come_back(self):
        path = self.make_temp_dir() / "short.txt"
        path.write_text("SiO2 FeO\ng G1\n37.9 31.4\nol Last\n")
        with SilentOutput() as output:
            result = dovrel.run_file(str(path))
        self.assertEqual(output.text, b"")
        warning = result.warnings[0]
        self.assertEqual((len(result.warnings), warning.file, warning.line),
                         (1, path, 4))
        self.assertIn(f"{path}:4: warning: {warning.text}\n", run_program(62, path).stderr)
        self.assertEqual((result.samples, result.evaluated, result.skipped), (1, 1, 0))

    def test_a_malformed_number_gets_the_programs_message_and_keeps_the_outputs(self):
        path = self.make_temp_dir() / "bad.txt"
        path.write_text("SiO2 FeO\ng G1\n37.9 3l.4\n")
        report = path.with_name("bad_o.txt")
        report.write_text("earlier")
        with self.assertRaises(ValueError) as raised:
            dovrel.run_file(path)
        self.assertEqual(report.read_text(), "earlier")
        self.assertEqual(run_program(62, path).stderr, f"dovrel62: {raised.exception}\n")

    def test_skipped_samples_are_counted_and_named(self):
        path = self.make_temp_dir() / "skip.txt"
        path.write_text("SiO2 FeO\ngneiss G1\n37.9 31.4\ng G2\n37.9 31.4\n")
        result = dovrel.run_file(path)
        self.assertEqual((result.samples, result.skipped, result.unknown_codes), (2, 1, 1))
        skipped = result.skipped_samples[0]
        self.assertEqual((skipped.line, skipped.code, skipped.name, skipped.reason),
                         (2, "gneiss", "G1", 'unknown mineral code "gneiss"'))

    def test_a_missing_file_is_file_not_found_other_unreadable_files_value_errors(self):
        folder = self.make_temp_dir()
        missing = folder / "none.txt"
        for call in (dovrel.run_file, dovrel.read_analyses, dovrel.average_pt):
            for given in (missing, str(missing)):
                with self.subTest(call=call.__name__, given=type(given).__name__):
                    with self.assertRaises(FileNotFoundError) as raised:
                        call(given)
                    self.assertEqual((raised.exception.errno, raised.exception.filename),
                                     (errno.ENOENT, str(missing)))
            with self.subTest(call=call.__name__, given="a directory"):
                with self.assertRaises(ValueError) as raised:
                    call(folder)
                self.assertEqual(run_program(62, folder).stderr,
                                 f"dovrel62: {raised.exception}\n")


if __name__ == "__main__":
    unittest.main()
