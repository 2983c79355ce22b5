"""The console's pages left open while the board is polled, as a screen reader
hears them on the accessibility bus: a value is heard again only when the
board's value changes. On every page, with the keyboard on the page's first
value (a screen reader says the focused control again at every change of
its name or description; on the parameters' page, its tab), several polls of a board whose values stay the
same change no name and no description and move no focus. On the inputs'
page the value that has the keyboard then changes on the board: its new
state and reading are heard, once, and then no more while they stay. The
user goes on through the pages and closes the program."""

import unittest

import brelto
import bus

CHANGES = ("object:property-change:accessible-name", "object:property-change:accessible-description")

# The board's inputs (six characters each: the reading, four digits, and the
# state): the first one in alarm ("ALL", 2), read 1234; the others at rest.
INPUTS_CHANGED = "1234" "2" "0" + "0" * 42


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class ValoriConsole(unittest.TestCase):
    def test_un_valore_si_risente_solo_quando_cambia(self):
        s = session
        bench = brelto.Bench(s, panel=False, board=True)
        p = brelto.start(s, bench)
        brelto.open_plant(s, p)
        console = brelto.open_console(s, p)
        for page in brelto.CONSOLE_PAGES:
            with self.subTest(page=page):
                while brelto.current_tab(p, console) != page:
                    s.keys("ctrl+Tab", until="focus")
                # Into the page (the parameters' page: on its tab, since its
                # fields are the user's, not polled); its first values shown
                # (the page's first poll answered: a reception waiting is
                # listed then).
                focus = s.focused() if page == "Configurazione centrale" else \
                    bus.focus_heard(s.keys("Tab", until="focus"))[-1]
                bench.await_polls(brelto.CONSOLE_POLLS[page], 1)
                s.mark()
                bench.await_polls(brelto.CONSOLE_POLLS[page], 4)
                heard = s.heard()
                changes = [e for e in heard if e.kind in CHANGES]
                self.assertEqual([(e.kind, e.source) for e in changes][:12], [],
                                 f"{page}: {len(changes)} changes of names and descriptions in 4 polls "
                                 f"with the keyboard on {focus!r}")
                self.assertEqual(bus.focus_heard(heard), [], f"{page}:{bus.brief(heard)}")
                if page == "Sensori base KADO":
                    self.changed_input_heard(bench, focus)
                # Back to the tabs, to turn on.
                if page != "Configurazione centrale":
                    s.keys("shift+Tab", until=lambda: s.focused() is not None and s.focused().role == "page tab")

        p.close()
        bench.stop()

    def changed_input_heard(self, bench, focus):
        """The first input, which has the keyboard, changes on the board: its
        new name (the sensor and its state) and description (the reading)
        are heard from it, and from nothing else; then, the value steady,
        nothing more."""
        s = session
        node = focus.node
        before = node.name
        self.assertTrue(before.endswith(": RIP"), f"the first input at rest, with the keyboard: {before!r}")
        s.mark()
        bench.set_data("T", INPUTS_CHANGED)
        bench.await_polls("T", 1)
        heard = s.heard()
        changes = [e for e in heard if e.kind in CHANGES]
        self.assertEqual({e.source.node for e in changes}, {node},
                         f"the changed input heard from it alone: {[(e.kind, e.source) for e in changes]}")
        names = [e.source.name for e in changes if e.kind == CHANGES[0]]
        descriptions = [e.source.description for e in changes if e.kind == CHANGES[1]]
        self.assertTrue(names and names[-1].startswith(before[:-len("RIP")]) and names[-1].endswith(": ALL"),
                        f"its new state heard in its name: {names}")
        self.assertTrue(descriptions and "Mis: 1234" in descriptions[-1],
                        f"its new reading heard in its description: {descriptions}")
        s.mark()
        bench.await_polls("T", 4)
        heard = s.heard()
        self.assertEqual([(e.kind, e.source) for e in heard if e.kind in CHANGES], [],
                         "the changed value heard again though it stays")


if __name__ == "__main__":
    unittest.main()
