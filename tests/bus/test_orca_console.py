"""What Orca says in the service console: nothing unasked while the console
polls its board steady (its hidden data scope's trace, growing ten lines a
second, kept Orca speaking or lagging); each page turned by its tab's name,
entered with no nameless container on the way; the reception lists and the
LAN list a row at a time, each value once. One Orca, one program."""

import re
import unittest

import brelto
import bus
import orca


def setUpModule():
    global session, reader
    session = bus.Session().start()
    reader = orca.Orca(session)  # before the program: it hears its first window


def tearDownModule():
    reader.stop()
    session.stop()


# The pages with a list, and what Orca says as the keyboard enters it.
LISTS = {"Conf. sensori RF": "Ricezioni sensori RF.", "Conf. utenti accessi": "Ricezioni accessi ai varchi.",
         "Connessioni LAN": None}


class OrcaConsole(unittest.TestCase):
    def clean(self, said, why):
        orca.assert_clean(self, said, why, once=False)

    def test_console_con_orca(self):
        s, r = session, reader
        p, bench = brelto.start_with_plant(s)
        said = r.after(lambda: brelto.open_console(s, p))
        self.assertEqual(said[-1:], ["Configurazione centrale page tab."], orca.brief(said))
        console = brelto.console_window(p)

        # A quiet spell: the console polls its board ten times, nobody
        # presses a key, Orca says nothing.
        said = r.after(lambda: bench.await_polls("R", 10))
        self.assertEqual(said, [], f"unasked:{orca.brief(said)}")

        for page in brelto.CONSOLE_PAGES[1:]:
            with self.subTest(page=page):
                said = r.hear("ctrl+Tab", until="focus")
                self.assertEqual(said, [f"{page} page tab."], orca.brief(said))
                # Into the page: the page, then its first control.
                said = r.hear("Tab", until="focus")
                self.clean(said, f"Tab into {page}")
                self.assertTrue(said and said[0] == page, f"{page}: {orca.brief(said)}")
                self.assertGreater(len(said), 1, f"{page}: its control:{orca.brief(said)}")
                if page in LISTS:
                    views = ("table", "table cell", "tree", "tree item", "tree table")
                    if LISTS[page]:
                        grid = p.find(role="table", within=console)
                        # The board's reception, there to be read.
                        s.wait_for(lambda: any(c.role == "table cell" for c in grid.children), f"a row on {page}")
                    for _ in range(4):
                        if s.focused().role in views:
                            break
                        said = r.hear("Tab", until="focus")
                    self.assertIn(s.focused().role, views, f"{page}: Tab to its list")
                    orca.assert_clean(self, said, f"the list of {page}")
                    if LISTS[page]:
                        self.assertIn(LISTS[page], said, orca.brief(said))
                        cells = said[said.index(LISTS[page]) + 1:]
                        cells = [u for u in cells if not u.startswith("table with")]
                        self.assertEqual(cells[0], "1.", f"{page}: the row's number:{orca.brief(said)}")
                        said = r.hear("Right", until="focus")
                        self.assertEqual(len(said), 1, orca.brief(said))
                        self.assertRegex(said[0], r"^\s*\S.* column header ", orca.brief(said))
                # Back to the page's tab, Orca done with it.
                for _ in range(12):
                    if s.focused().role == "page tab":
                        break
                    s.keys("shift+Tab", until="focus")
                r.after(lambda: None)

        # Another quiet spell, on the last page.
        said = r.after(lambda: bench.await_polls(brelto.CONSOLE_POLLS[brelto.current_tab(p, console)], 5))
        self.assertEqual(said, [], f"unasked:{orca.brief(said)}")
        brelto.close_answering_no(s, p)
        bench.stop()


if __name__ == "__main__":
    unittest.main()
