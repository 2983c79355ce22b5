"""Every page of every window with pages turned, as a screen reader hears it
on the accessibility bus: the configuration editor, the service console and
the states page, each turned through all its pages forwards and back by
Ctrl+Tab and Ctrl+Shift+Tab, from a field, a list and a grid (and, on the
states page's tabs, by Right and Left). Each turn is heard once, as the focus on the new
page's tab (on the states page, on the tabs named by it): by the page's name.
From the tab, Tab goes on into the page, where the next turn starts; the
user goes on and closes the program. A window a test method, a program each:
CTest runs them side by side (bus.giro_pagine.<window>)."""

import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class GiroPagine(unittest.TestCase):
    def turn(self, key, page, why):
        """`key` turns to `page`: heard once, by the page's name, on its tab."""
        s = session
        heard = s.keys(key, until="focus")
        said = [(w.role, w.name) for w in bus.focus_heard(heard)]
        self.assertEqual(len(said), 1, f"{why}: {key} to {page!r}: heard {said};{bus.brief(heard)}")
        self.assertIn(said[0][0], ("page tab", "page tab list"), f"{why}: {key} to {page!r}")
        self.assertEqual(said[0][1], page, f"{why}: {key}: heard {said};{bus.brief(heard)}")

    def into_page(self, why):
        """Tab from the tab: the keyboard goes into the page, heard."""
        heard = session.keys("Tab", until="focus")
        said = bus.focus_heard(heard)
        self.assertTrue(said, f"{why}: Tab from the tab heard nothing;{bus.brief(heard)}")
        return said[0]

    def forwards(self, window_pages, why, forward_from):
        """Every page forwards from `forward_from()`'s control, round to where it began."""
        n = len(window_pages)
        for i in range(n):
            forward_from(f"{why}, {window_pages[i]}")
            self.turn("ctrl+Tab", window_pages[(i + 1) % n], f"{why}, forwards")

    def backwards(self, window_pages, why, back_from):
        """Every page back from `back_from()`'s control, round to where it began."""
        n = len(window_pages)
        for i in range(n, 0, -1):
            back_from(f"{why}, {window_pages[i % n]}")
            self.turn("ctrl+shift+Tab", window_pages[i - 1], f"{why}, back")

    def round_trip(self, window_pages, why, forward_from, back_from):
        """Every page forwards from `forward_from()`'s control, then every page
        back from `back_from()`'s, round to where it began."""
        self.forwards(window_pages, why, forward_from)
        self.backwards(window_pages, why, back_from)

    def begin(self):
        """The program with the sample plant open, beside the bench's panel and board."""
        self.p, self.bench = brelto.start_with_plant(session)
        return self.p

    def end(self):
        """The user closes the program: it ends well, and the bench."""
        self.p.close()
        self.bench.stop()

    # The editor, in two parts: forwards, then back.

    def open_editor(self):
        p = self.begin()
        editor = brelto.open_editor(session, p)
        pages = brelto.page_names(p, editor)
        self.assertEqual(pages[:4], ["sensori", "uscite", "concentratori", "aree"])
        self.assertEqual(len(pages), 20, "a panel of firmware 3.30 shows every page")
        return pages

    def user_goes_on(self):
        """From the sensors page's tab into the page, on to the next sensor;
        the program closed."""
        s = session
        self.assertEqual(self.into_page("editor").name, "Numero sensore")
        s.keys("Up", until=lambda: s.focused() is not None and s.focused().value == "2")
        self.end()

    def test_editor_avanti(self):
        s = session
        pages = self.open_editor()
        # The keyboard on the sensors page's "classe", a list:
        # Ctrl+Tab three times, then back three times; then Tab goes into
        # the page shown, on its element selector.
        for name in ("Numero sensore", "descrizione", "classe"):
            heard = s.keys("Tab", until="focus")
            self.assertEqual([w.name for w in bus.focus_heard(heard)][-1:], [name])
        for page in pages[1:4]:
            self.turn("ctrl+Tab", page, "editor, from classe")
        self.assertEqual(self.into_page("editor").name, "numero area")
        for _ in range(3):
            s.keys("shift+Tab", until="focus")
        for page in ("concentratori", "uscite", "sensori"):
            self.turn("ctrl+shift+Tab", page, "editor, from a field of the areas page")
        # Every page forwards from the page's first control (a field, a list).
        self.forwards(pages, "editor", self.into_page)
        self.user_goes_on()

    def test_editor_indietro(self):
        s = session
        pages = self.open_editor()
        # From the sensors page's first field, a page on and back: the
        # keyboard on the sensors page's tab.
        self.turn("ctrl+Tab", pages[1], "editor, from the element selector")
        self.turn("ctrl+shift+Tab", pages[0], "editor, from the tabs")
        # Every page back from the overview grid (Shift+Tab from the tab).
        self.backwards(pages, "editor",
                       lambda why: self.assertIn("table", [w.role for w in bus.focus_heard(
                           s.keys("shift+Tab", until="focus"))], why))
        self.user_goes_on()

    def test_console(self):
        # Every page forwards and back from the page's first control: a
        # field, a button, the inputs, the reception grids, the list of
        # connections, the gate list, the counters.
        s = session
        p = self.begin()
        console = brelto.open_console(s, p)
        pages = brelto.page_names(p, console)
        self.assertEqual(len(pages), 8)

        def into_console_page(why):
            # The page's first poll answered first: a reception the board
            # has waiting is listed before the keyboard reaches its list.
            self.bench.await_polls(brelto.CONSOLE_POLLS[brelto.current_tab(p, console)], 1)
            return self.into_page(why)
        self.round_trip(pages, "console", into_console_page, into_console_page)
        self.end()

    def test_pagina_stati(self):
        # Once the link to the panel is up: every page forwards and back
        # from its grid; Right and Left on the tabs.
        s = session
        p = self.begin()
        stati = brelto.open_states(s, p)
        pages = brelto.page_names(p, stati)
        self.assertEqual(len(pages), 9)
        focus = s.focused()
        self.assertIn(focus.role, ("table", "table cell"), f"the states page opens on {focus!r}")
        to_grid = lambda why: self.assertEqual(self.into_page(why).role, "table", why)  # noqa: E731
        # Opened on its grid: the first turn is from there.
        self.turn("ctrl+Tab", pages[1], "states page, from the grid")
        to_grid("states page")
        self.turn("ctrl+shift+Tab", pages[0], "states page, from the grid")
        self.round_trip(pages, "states page", to_grid, to_grid)
        self.turn("Right", pages[1], "states page, on the tabs")
        self.turn("Left", pages[0], "states page, on the tabs")
        self.end()

if __name__ == "__main__":
    unittest.main()
