#!/usr/bin/env python3
"""The layering check run on small made-up source trees: it must name the
file, the line and the arrow of every bad include, declaration, include
circle and test, and pass a sound tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).with_name("check_layers.py")
sys.path.insert(0, str(CHECKER.parent))
import check_layers  # noqa: E402  (the lists of kept exceptions)

SOUND_GRAPH = {
    "system": "",
    "imaging": "PkgConfig::PNG",
    "converter": "imaging;system",
    "toolkit": "Qt6::Widgets",
    "scan": "toolkit;system",
    "about": "toolkit",
    "config": "toolkit",
    "batch": "toolkit;system;config",
    "app": "toolkit;scan;batch;config;about",
}


class CheckLayers(unittest.TestCase):
    def run_checker(self, files, graph=SOUND_GRAPH, tests=None):
        """Writes the files under a fresh src/ (tests/ for names that begin
        with it) and checks it with the graph and the tests, given as
        {"target@folder": (links, [sources below tests/])}."""
        with tempfile.TemporaryDirectory() as top:
            top = pathlib.Path(top)
            src = top / "src"
            for folder in graph:
                (src / folder).mkdir(parents=True)
            for name, text in files.items():
                path = top / name if name.startswith("tests/") else src / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            graph_file = top / "graph.txt"
            graph_file.write_text("".join(f"{f}: {links} | {links}\n" for f, links in graph.items()))
            test_graph_file = top / "tests.txt"
            test_graph_file.write_text("".join(
                f"{target}: {links} | {';'.join(str(top / 'tests' / s) for s in sources)}\n"
                for target, (links, sources) in (tests or {}).items()))
            run = subprocess.run([sys.executable, CHECKER, src, graph_file, test_graph_file],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout.splitlines()

    def test_a_sound_tree_passes(self):
        code, lines = self.run_checker({
            "app/FenMain.cpp": '#include "app/FenMain.h"\n#include "batch/Run.h"\n#include <QWidget>\n',
            "batch/Run.cpp": '#include "config/Settings.h"\n#include "system/Files.h"\n',
            "converter/main.cpp": '#include "imaging/Png.h"\n#include <png.h>\n#include "Local.h"\n',
            "imaging/Png.cpp": '#include "Png.h"\n#include "../imaging/Decoded.h"\n',
            "imaging/Png.h": "#pragma once\nclass Png {};\n",
            "system/Files.h": "namespace sys {\nclass Files;\nstruct Stat;\n}\n",
            "tests/config/SettingsTest.cpp": '#include "config/Settings.h"\n#include "support/Recorder.h"\n#include <QtTest>\n',
            "tests/support/Recorder.h": '#include "toolkit/MessageBox.h"\n',
        }, tests={"config_tests@config": ("config;Qt6::Test", ["config/SettingsTest.cpp"])})
        self.assertEqual((code, lines), (0, []))

    def test_each_bad_include_is_named_with_its_line_and_arrow(self):
        code, lines = self.run_checker({
            "batch/Run.cpp": '#include "batch/Run.h"\n\n#include "app/FenMain.h"\n',
            "converter/main.cpp": '// the converter\n#include <QtCore/QString>\n',
            "imaging/Png.h": '#  include "toolkit/Form.h"\n',
            "system/Files.cpp": '#include <QFile>\n',
            "toolkit/Form.h": '#include "scan/Scrute.h"\n',
            "about/AboutBox.cpp": '#include "system/Files.h"\n',
            "scan/Scrute.cpp": '#include "../app/FenMain.h"\n#include "Scrute.h"\n',
            "app/FenMain.h": "",
        })
        self.assertEqual(code, 1)
        self.assertEqual(sorted(lines), sorted([
            "src/batch/Run.cpp:3: includes app/FenMain.h: forbidden arrow batch -> app (nothing uses app/)",
            "src/converter/main.cpp:2: includes QtCore/QString: forbidden arrow converter -> Qt"
            " (this layer works without Qt)",
            "src/imaging/Png.h:1: includes toolkit/Form.h: forbidden arrow imaging -> toolkit",
            "src/system/Files.cpp:1: includes QFile: forbidden arrow system -> Qt (this layer works without Qt)",
            "src/toolkit/Form.h:1: includes scan/Scrute.h: forbidden arrow toolkit -> scan"
            " (a layer below the windows uses no window)",
            "src/about/AboutBox.cpp:1: includes system/Files.h: about does not link system (arrow about -> system)",
            "src/scan/Scrute.cpp:1: includes ../app/FenMain.h: forbidden arrow scan -> app (nothing uses app/)",
        ]))

    def test_what_is_linked_is_checked_too(self):
        graph = dict(SOUND_GRAPH, batch="toolkit;app", config="toolkit;Qt6::Core")
        code, lines = self.run_checker({}, graph)
        self.assertEqual(code, 1)
        self.assertIn("src/batch/CMakeLists.txt: batch links app: forbidden arrow batch -> app (nothing uses app/)",
                      lines)
        self.assertEqual(len(lines), 1, lines)

    def test_a_header_reached_through_a_linked_library_is_allowed(self):
        # app links batch, which links config: app may include config/.
        graph = dict(SOUND_GRAPH, app="batch")
        code, lines = self.run_checker({"app/Main.cpp": '#include "config/Settings.h"\n#include <QWidget>\n'}, graph)
        self.assertEqual((code, lines), (0, []))

    def test_a_folder_without_a_library_or_a_layer_is_refused(self):
        graph = {f: links for f, links in SOUND_GRAPH.items() if f != "about"}
        code, lines = self.run_checker({"about/AboutBox.cpp": "", "extra/Thing.cpp": ""}, graph)
        self.assertEqual(code, 1)
        self.assertIn("src/about: no library of its own in the build", lines)
        self.assertTrue(any(line.startswith("src/extra: a folder the layers do not know") for line in lines), lines)

    def test_a_declaration_of_a_class_from_a_layer_above_is_refused(self):
        code, lines = self.run_checker({
            "app/FenMain.h": "#pragma once\nclass TFMain final\n    : public tk::TForm {\n};\n",
            "toolkit/Form.h": "namespace tk {\nclass TForm {\n    friend class TFMain;\n};\n}\n",
            "scan/Scrute.h": "#pragma once\n\nclass TFMain;\nnamespace tk {\nclass TForm;\n}\n",
            "converter/Options.h": "class QString;\nstruct Png;\n",
            "imaging/Png.h": "struct Png {\n};\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual(sorted(lines), [
            "src/converter/Options.h:1: declares QString: forbidden arrow converter -> Qt (this layer works without Qt)",
            "src/scan/Scrute.h:3: declares TFMain: forbidden arrow scan -> app (nothing uses app/)",
        ])

    def test_units_that_include_each_other_are_named_with_their_chain(self):
        cases = [
            ("two units", {
                "about/AboutBox.cpp": '#include "about/AboutBox.h"\n#include "about/AboutFormU.h"\n',
                "about/AboutFormU.cpp": '#include "about/AboutBox.h"\n',
                "about/AboutBox.h": "", "about/AboutFormU.h": "",
            }, ["include circle: about/AboutBox -> about/AboutFormU -> about/AboutBox"]),
            ("through a third, by relative includes", {
                "app/A.h": '#include "B.h"\n', "app/B.cpp": '#include "../app/C.h"\n',
                "app/C.h": '#include "app/A.h"\n', "app/B.h": "",
            }, ["include circle: app/A -> app/B -> app/C -> app/A"]),
            ("across folders, with a unit of its own on the side", {
                "config/FenConfig.cpp": '#include "config/FenConfig.h"\n#include "batch/Run.h"\n',
                "batch/Run.cpp": '#include "batch/Run.h"\n#include "config/FenConfig.h"\n',
                "batch/Run.h": '#include "batch/Alone.h"\n', "config/FenConfig.h": "",
            }, ["include circle: batch/Run -> config/FenConfig -> batch/Run"]),
            ("a larger circle, with its members", {
                "toolkit/A.h": '#include "toolkit/B.h"\n#include "toolkit/C.h"\n',
                "toolkit/B.h": '#include "toolkit/A.h"\n', "toolkit/C.h": '#include "toolkit/A.h"\n',
            }, ["include circle: toolkit/A -> toolkit/B -> toolkit/A"
                " (a circle of 3 units: toolkit/A, toolkit/B, toolkit/C)"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, lines = self.run_checker(files)
                self.assertEqual([line for line in lines if "circle" in line], expected)
                self.assertEqual(code, 1)

    def test_a_kept_circle_passes_and_is_reported_once_it_has_gone(self):
        if not check_layers.KNOWN_CIRCLES:
            self.skipTest("no circle is kept")
        kept = sorted(min(check_layers.KNOWN_CIRCLES, key=len))
        in_a_ring = {f"{unit}.h": f'#include "{after}.h"\n' for unit, after in zip(kept, kept[1:] + kept[:1])}
        self.assertEqual(self.run_checker(in_a_ring), (0, []))
        code, lines = self.run_checker({f"{unit}.h": "" for unit in kept})
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("no longer include each other: take them from KNOWN_CIRCLES", lines[0])

    def test_a_test_uses_its_layer_and_what_the_layer_may_use(self):
        code, lines = self.run_checker({
            "tests/toolkit/FormTest.cpp": '#include "toolkit/Form.h"\n#include "app/Fixture.h"\n',
            "tests/app/Fixture.h": '#include "scan/Scrute.h"\n#include "../support/Files.h"\n',
            "tests/support/Files.h": '#include "system/Files.h"\n',
            "tests/imaging/PngTest.cpp": '#include "imaging/Png.h"\n#include "../../src/system/Files.h"\n',
            "tests/extra/Test.cpp": "",
        }, tests={
            "toolkit_tests@toolkit": ("toolkit;config", ["toolkit/FormTest.cpp"]),
            "imaging_tests@imaging": ("imaging", ["imaging/PngTest.cpp"]),
            "extra_tests@extra": ("", ["extra/Test.cpp"]),
        })
        self.assertEqual(code, 1)
        unknown = [line for line in lines if line.startswith("tests/extra: a test folder the layers do not know")]
        self.assertEqual(len(unknown), 1, lines)
        below = "a layer below the windows uses no window"
        self.assertEqual(sorted(set(lines) - set(unknown)), sorted([
            f"tests/toolkit/CMakeLists.txt: toolkit_tests links config: the tests of toolkit use toolkit and what it"
            f" may use: forbidden arrow toolkit -> config ({below})",
            "tests/app/Fixture.h:1: includes scan/Scrute.h (in toolkit_tests@toolkit): the tests of toolkit use"
            f" toolkit and what it may use: forbidden arrow toolkit -> scan ({below})",
            "tests/support/Files.h:1: includes system/Files.h (in toolkit_tests@toolkit): the test does not link system",
            "tests/imaging/PngTest.cpp:2: includes ../../src/system/Files.h (in imaging_tests@imaging): the tests of"
            " imaging use imaging and what it may use: forbidden arrow imaging -> system",
        ]))


if __name__ == "__main__":
    unittest.main()
