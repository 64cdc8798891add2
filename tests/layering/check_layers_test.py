#!/usr/bin/env python3
"""The layering check run on small made-up source trees: it must name the
file, the line and the arrow of every bad include, and pass a sound tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).with_name("check_layers.py")

SOUND_GRAPH = {
    "system": "",
    "imaging": "PkgConfig::PNG",
    "state": "",
    "converter": "imaging;system",
    "toolkit": "Qt6::Widgets",
    "scan": "toolkit;system",
    "about": "toolkit",
    "config": "toolkit;state",
    "batch": "toolkit;system;state;config",
    "app": "toolkit;state;scan;batch;config;about",
}


class CheckLayers(unittest.TestCase):
    def run_checker(self, files, graph=SOUND_GRAPH):
        """Writes the files under a fresh src/ and checks it with the graph."""
        with tempfile.TemporaryDirectory() as top:
            src = pathlib.Path(top) / "src"
            for folder in graph:
                (src / folder).mkdir(parents=True)
            for name, text in files.items():
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text)
            graph_file = pathlib.Path(top) / "graph.txt"
            graph_file.write_text("".join(f"{f}: {links} | {links}\n" for f, links in graph.items()))
            run = subprocess.run([sys.executable, CHECKER, src, graph_file], capture_output=True, text=True)
            return run.returncode, run.stdout.splitlines()

    def test_a_sound_tree_passes(self):
        code, lines = self.run_checker({
            "app/FenMain.cpp": '#include "app/FenMain.h"\n#include "batch/Run.h"\n#include <QWidget>\n',
            "batch/Run.cpp": '#include "config/Settings.h"\n#include "state/RunState.h"\n#include "system/Files.h"\n',
            "converter/main.cpp": '#include "imaging/Png.h"\n#include <png.h>\n#include "Local.h"\n',
        })
        self.assertEqual((code, lines), (0, []))

    def test_each_bad_include_is_named_with_its_line_and_arrow(self):
        code, lines = self.run_checker({
            "batch/Run.cpp": '#include "batch/Run.h"\n\n#include "app/FenMain.h"\n',
            "converter/main.cpp": '// the converter\n#include <QtCore/QString>\n',
            "imaging/Png.h": '#  include "toolkit/Form.h"\n',
            "system/Files.cpp": '#include <QFile>\n',
            "toolkit/Form.h": '#include "scan/Scrute.h"\n',
            "about/AboutBox.cpp": '#include "state/RunState.h"\n',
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
            "src/about/AboutBox.cpp:1: includes state/RunState.h: about does not link state (arrow about -> state)",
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


if __name__ == "__main__":
    unittest.main()
