"""dovrel.evaluate: the programs' numbers for one analysis, and its refusals."""

import math
import sys
import threading
import unittest

import numpy
import pandas

import dovrel
from support import (CATIONS, EXAMPLE, OXIDES, TRAVERSE, TempDirTestCase, report_blocks,
                     run_program)

CONDITIONS = [(6, 550), (12.5, 750)]
GARNET = {"SiO2": 37.90, "TiO2": 0.04, "Al2O3": 21.20, "Cr2O3": 0.03, "FeO": 31.40,
          "MnO": 1.60, "MgO": 5.10, "CaO": 3.70, "Na2O": 0.02}


def decimals_of(printed):
    return len(printed.split(".")[1]) if "." in printed else 0


class NumbersOfTheReport(TempDirTestCase, unittest.TestCase):
    """Every number a report prints is the module's number written the report's way."""

    def check_block(self, block, evaluation, code, name):
        self.assertEqual(block[0], f"{code} {name}")
        texts = [evaluation.model_text, evaluation.ferric_text]
        if evaluation.warning:
            texts.append(evaluation.warning)
        self.assertEqual(block[1:1 + len(texts)], ["  " + t for t in texts])
        rows = block[len(texts) + 4:len(texts) + 15]
        members = evaluation.end_members
        for i, row in enumerate(rows):
            fields = row.split()
            oxide, cation = OXIDES[i], CATIONS[i]
            self.assertEqual(fields[:4], [oxide, f"{evaluation.oxides[oxide]:.2f}",
                                          f"{evaluation.cations[cation]:.3f}",
                                          f"{evaluation.cation_sd[cation]:.3f}"], row)
            if i >= len(members):
                self.assertEqual(len(fields), 4, row)
                continue
            member = members[i]
            self.assertEqual(fields[4], member.name.strip())
            if not member.reported:
                self.assertEqual(fields[5:], ["-", "-", "-"], row)
                continue
            activity, sd, percent = fields[5:]
            self.assertEqual(f"{member.activity:.{decimals_of(activity)}f}", activity, row)
            self.assertEqual(f"{member.sd:.{decimals_of(sd)}f}", sd, row)
            self.assertEqual(round(member.rel_sd_pct), int(percent), row)
        self.assertEqual(block[len(texts) + 16].split(),
                         ["totals", f"{evaluation.total_wt:.2f}",
                          f"{evaluation.cation_total:.3f}"])

    def test_example_files_in_both_model_sets(self):
        for source in (EXAMPLE, TRAVERSE):
            analyses = dovrel.read_analyses(source)
            for model_set in (62, 2):
                for P, T in CONDITIONS:
                    with self.subTest(file=source.name, model_set=model_set, P=P, T=T):
                        path = self.copy_into_temp(source)
                        self.assertEqual(run_program(model_set, path, P, T).returncode, 0)
                        blocks = report_blocks(path.with_name(path.stem + "_o.txt"))
                        self.assertEqual(len(blocks), len(analyses))
                        for block, (_, sample) in zip(blocks, analyses.iterrows()):
                            evaluation = dovrel.evaluate(
                                sample["mineral"], [sample[o] for o in OXIDES], P=P, T=T,
                                model_set=model_set)
                            self.assertEqual(evaluation.status, "ok")
                            self.check_block(block, evaluation, sample["mineral"],
                                             sample["sample"])


class Inputs(unittest.TestCase):
    def test_a_mapping_and_the_sequence_in_oxide_order_agree(self):
        by_name = dovrel.evaluate("g", GARNET)
        by_order = dovrel.evaluate("g", [GARNET.get(o, 0) for o in OXIDES])
        self.assertEqual(by_name.cations, by_order.cations)
        self.assertEqual([m.sd for m in by_name.end_members],
                         [m.sd for m in by_order.end_members])

    def test_names_as_a_spreadsheet_header_has_them(self):
        expected = dovrel.evaluate("g", GARNET)
        spelt = {"sio2 (wt%)": 37.90, " TiO2 wt%": 0.04, "AL2O3": 21.20, "Cr2O3": 0.03,
                 "FeOt": 31.40, "MnO": 1.60, "MgO": 5.10, "CaO": 3.70, "Na2O": 0.02}
        self.assertEqual(dovrel.evaluate("g", spelt).cations, expected.cations)
        # Total iron as Fe2O3: FeO = 0.89981 * Fe2O3.
        as_ferric = {**GARNET, "FeO": 0.89981 * 34.9}
        without_feo = {k: v for k, v in GARNET.items() if k != "FeO"}
        self.assertEqual(dovrel.evaluate("g", {**without_feo, "Fe2O3t": 34.9}).cations,
                         dovrel.evaluate("g", as_ferric).cations)

    def test_missing_empty_marked_and_negative_values_count_as_zero(self):
        zero = dovrel.evaluate("g", GARNET)
        for blank in (None, math.nan, -0.3, "", "n.d.", "bdl", "<0.01"):
            with self.subTest(value=blank):
                self.assertEqual(dovrel.evaluate("g", {**GARNET, "K2O": blank}).cations,
                                 zero.cations)

    def test_the_result_holds_the_oxides_after_the_ferric_estimate(self):
        garnet = dovrel.evaluate("g", GARNET)
        # Charge balance on 8 cations per 12 oxygens turns some FeO into Fe2O3, the same iron:
        # FeO + Fe2O3 / 1.111341 stays the analysed 31.40.
        self.assertGreater(garnet.oxides["Fe2O3"], 0)
        self.assertAlmostEqual(garnet.oxides["FeO"] + garnet.oxides["Fe2O3"] / 1.111341, 31.40,
                               places=4)
        self.assertEqual(garnet.cation_total, 8)
        self.assertEqual(garnet.oxygens, 12)
        self.assertEqual([m.name for m in garnet.end_members],
                         ["py", "gr", "alm", "kho", "spss"])

    def test_an_end_member_not_reported_keeps_its_numbers(self):
        garnet = dovrel.evaluate("g", GARNET)
        khoharite = garnet.end_members[3]
        # No Cr-Mg garnet to speak of: its ideal activity is below its propagated sd.
        self.assertFalse(khoharite.reported)
        self.assertEqual(khoharite.activity, khoharite.ideal_activity * khoharite.gamma)


class Threads(TempDirTestCase, unittest.TestCase):
    def main_thread_runs_during(self, call):
        """Whether the main thread ran while `call` ran on a worker thread.

        With a switch interval this long the interpreter never takes the GIL from a thread:
        the main thread returns from start() only when the worker gives the GIL up, which
        before the call has returned only the module does.
        """
        done = []

        def work():
            call()
            done.append(True)

        interval = sys.getswitchinterval()
        sys.setswitchinterval(1000)
        try:
            worker = threading.Thread(target=work)
            worker.start()
            ran_during_the_call = not done
            worker.join()
        finally:
            sys.setswitchinterval(interval)
        self.assertTrue(done)
        return ran_during_the_call

    def test_the_gil_is_let_go_while_a_file_runs(self):
        # A run is one long stretch without Python; evaluate and evaluate_table let the GIL go
        # in the same way, but around work too short (or between pandas calls that let it go
        # themselves) for this check to tell.
        path = self.make_temp_dir() / "many.txt"
        header, samples = EXAMPLE.read_text().replace("*\n", "").split("\n", 1)
        path.write_text(header + "\n" + samples * 40)
        self.assertTrue(self.main_thread_runs_during(lambda: dovrel.run_file(path)))


class Refusals(TempDirTestCase, unittest.TestCase):
    def program_message(self, analyses, *options):
        path = self.make_temp_dir() / "input.txt"
        path.write_text(analyses)
        return run_program(62, path, *options).stderr

    def test_an_unknown_mineral_gets_the_programs_message(self):
        with self.assertRaises(ValueError) as raised:
            dovrel.evaluate("garnetoid", GARNET)
        self.assertEqual(str(raised.exception), 'unknown mineral code "garnetoid"')
        stderr = self.program_message("SiO2 FeO\ngarnetoid x\n37.9 31.4\n")
        self.assertIn(str(raised.exception), stderr)

    def test_bad_oxide_values_and_names(self):
        cases = [
            ({"SiO3": 37.9}, '"SiO3" is not an oxide name'),
            ([37.9] * 10, "expected 11 oxide values"),
            ([37.9] * 12, "got 12"),
            ({"SiO2": "lots"}, "not a number"),
            ({"SiO2": math.inf}, '"inf" is not a number'),
            ({"FeO": 31.4, "FeOt": 31.4}, "FeO"),
            ({"SiO2": 10**400}, 'column "SiO2": int is too large for a float'),
        ]
        for oxides, message in cases:
            with self.subTest(oxides=oxides):
                with self.assertRaisesRegex(ValueError, message):
                    dovrel.evaluate("g", oxides)

    def test_oxides_of_the_wrong_kind(self):
        class PairsAsLists(dict):
            def items(self):
                return [[name, value] for name, value in super().items()]

        cases = [
            ("37.9 31.4", "oxides must be a mapping of oxide names to wt% or a sequence"),
            (42, "oxides must be a mapping"),
            (PairsAsLists(GARNET), r"oxides.items\(\) must give \(name, value\) pairs, got list"),
        ]
        for oxides, message in cases:
            with self.subTest(oxides=type(oxides).__name__):
                with self.assertRaisesRegex(TypeError, message):
                    dovrel.evaluate("g", oxides)

    def test_impossible_conditions_get_the_programs_message(self):
        for P, T in ((6, -300), (6, -273.15), (6, -273.1), (-1, 550), (6, math.nan)):
            with self.subTest(P=P, T=T):
                with self.assertRaises(ValueError) as raised:
                    dovrel.evaluate("g", GARNET, P=P, T=T)
                if not math.isnan(T):
                    self.assertEqual(self.program_message("SiO2\ng G1\n37.9\n", P, T),
                                     f"dovrel62: {raised.exception}\n")

    def test_an_analysis_the_model_cannot_evaluate_is_skipped_as_in_a_run(self):
        nothing = dovrel.evaluate("g", [0] * 11)
        self.assertEqual((nothing.status, nothing.skip_reason, nothing.cations, nothing.oxygens,
                          nothing.end_members),
                         ("the g model cannot evaluate this analysis",) * 2 + ({}, None, []))
        stderr = self.program_message("SiO2\ng G0\n0\n")
        self.assertIn(f"sample G0 skipped: {nothing.skip_reason}\n", stderr)

    def test_an_unknown_model_set(self):
        with self.assertRaisesRegex(ValueError, "62 or 2, got 3"):
            dovrel.evaluate("g", GARNET, model_set=3)

class NumberArguments(TempDirTestCase, unittest.TestCase):
    def calls(self):
        """Each function that takes P and T, on a small valid input."""
        path = self.make_temp_dir() / "garnet.txt"
        path.write_text("SiO2 FeO\ng G1\n37.9 31.4\n")
        frame = pandas.DataFrame({"mineral": ["g"], **{k: [v] for k, v in GARNET.items()}})
        ky_sill = pandas.DataFrame({"end_member": ["ky", "sill"], "activity": [1.0, 1.0]})
        return {
            "evaluate": lambda **kw: dovrel.evaluate("g", GARNET, **kw),
            "evaluate_table": lambda **kw: dovrel.evaluate_table(frame, **kw),
            "run_file": lambda **kw: dovrel.run_file(path, **kw),
            "average_pt": lambda **kw: dovrel.average_pt(ky_sill, **kw),
        }

    def test_anything_but_a_number_is_refused_in_one_line(self):
        cases = [
            ({"P": "6"}, TypeError, "P must be a number, got str"),
            ({"T": None}, TypeError, "T must be a number, got NoneType"),
            ({"T": [550]}, TypeError, "T must be a number, got list"),
            ({"P": True}, TypeError, "P must be a number, got bool"),
            ({"P": 10**400}, ValueError, "P is too large for a float"),
        ]
        for name, call in self.calls().items():
            for arguments, error, message in cases:
                with self.subTest(call=name, arguments=arguments):
                    with self.assertRaises(error) as raised:
                        call(**arguments)
                    self.assertEqual(str(raised.exception), message)

    def test_a_model_set_that_is_no_int(self):
        with self.assertRaisesRegex(TypeError, "^model_set must be an int, got str$"):
            dovrel.evaluate("g", GARNET, model_set="62")
        self.assertEqual(dovrel.evaluate("g", GARNET, model_set=numpy.int64(2)).program,
                         "dovrel2")

    def test_ints_and_numpys_numbers_are_numbers(self):
        expected = dovrel.evaluate("g", GARNET, P=6.5, T=550.0)
        for P, T in ((numpy.float32(6.5), 550), (numpy.float64(6.5), numpy.int64(550)),
                     (13 / 2, numpy.float32(550))):
            with self.subTest(P=type(P).__name__, T=type(T).__name__):
                evaluation = dovrel.evaluate("g", GARNET, P=P, T=T)
                self.assertEqual((evaluation.P_kbar, evaluation.T_C), (6.5, 550))
                self.assertEqual(evaluation.cations, expected.cations)


if __name__ == "__main__":
    unittest.main()
