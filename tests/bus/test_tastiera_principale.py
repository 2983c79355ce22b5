"""The main window by keys alone, as a screen reader hears it, in every state
it shows: its message list hidden (as at start, before any message) or
shown, a configuration open or not. The menus used by keys give the
keyboard back to where it was (Alt and a letter then Escape out, Alt alone
then Escape, an item that opens no window): with no control shown, to the
window itself, heard by its title, never to the menu bar, which has a name
of its own. Tab goes through the list and its buttons in reading order.

The panel link coming up or going down never moves the keyboard nor is heard
as a move of it: chosen by keys with the list hidden before its first
message, chosen with the mouse while the keyboard is on the menu bar, or
closed while the user is in the list, where the new line may be heard."""

import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class TastieraPrincipale(unittest.TestCase):
    @staticmethod
    def control(node):
        """The control an object is part of: the list for its row."""
        return node.parent if node is not None and node.role == "list item" else node

    def assertBackOn(self, heard, role, name, why):
        """The last move of the focus heard goes back to [role] name (a row
        of it, for a list), which has the keyboard."""
        said = bus.focus_heard(heard)
        self.assertTrue(said, f"{why}: nothing heard;{bus.brief(heard)}")
        last = self.control(said[-1].node)
        self.assertEqual((last.role, last.name), (role, name), f"{why}: heard {said};{bus.brief(heard)}")
        focus = self.control(session.focused())
        self.assertIsNotNone(focus, f"{why}: nothing has the keyboard")
        self.assertEqual((focus.role, focus.name), (role, name), f"{why}: the keyboard is on {focus!r}")

    def assertNoListHeard(self, heard, why):
        said = bus.focus_heard(heard)
        self.assertFalse([w for w in said if w.role in ("list", "list item")],
                         f"{why}: the message list heard as the focus: {said};{bus.brief(heard)}")

    def menus_and_back(self, role, name, why):
        """Every way in and out of the menus by keys, back to [role] name."""
        s, p = session, self.p
        bar = p.find(role="menu bar", within=p.main)
        self.assertEqual(bar.name, "menu principale", why)
        s.keys("alt+f", until=lambda: brelto.item_showing(p, "Apri"))
        s.keys("Escape", until=lambda: not brelto.item_showing(p, "Apri"))
        self.assertBackOn(s.keys("Escape", until="focus"), role, name, f"{why}: Alt+F, Escape, Escape")
        s.keys("alt", until="focus")
        self.assertBackOn(s.keys("Escape", until="focus"), role, name, f"{why}: Alt, Escape")

    def test_la_finestra_principale_si_usa_coi_tasti_in_ogni_stato(self):
        s = session
        bench = brelto.Bench(s, panel=True, board=False)
        self.p = p = brelto.start(s, bench)
        title = brelto.TITLE

        # At start, the list hidden: the window has the keyboard.
        s.wait_for(lambda: s.focused() is not None, "the keyboard in the main window")
        self.assertEqual((s.focused().role, s.focused().name), ("frame", title))
        self.menus_and_back("frame", title, "at start")
        s.keys("Tab", until="taken")
        self.assertEqual(s.focused().role, "frame", "nothing else to go to")

        # An item that opens no window: the plant opened from "Apri recenti".
        heard = s.keys("alt+f", until=lambda: brelto.item_showing(p, "Apri recenti"))
        heard += s.keys("r", until=lambda: brelto.item_showing(p, "1 " + p.plant))
        heard += s.keys("1", until=lambda: s.focused() is not None and s.focused().name.endswith(brelto.PLANT_TITLE))
        title = s.focused().name
        self.assertBackOn(heard, "frame", title, "the plant opened")
        self.menus_and_back("frame", title, "a plant open")

        # The link chosen by keys, the list hidden before its first message:
        # the menus, then back on the window; the list shows, unheard.
        heard = brelto.open_link(s, p)
        s.wait_for(lambda: p.find_all(role="list", within=p.main), "the message list to show")
        heard += s.heard()
        self.assertNoListHeard(heard, "the link coming up")
        self.assertBackOn(heard, "frame", title, "the link coming up")

        # Tab through the list and its buttons, in reading order, round.
        said = []
        for _ in range(4):
            heard = s.keys("Tab", until="focus")
            said.append(next(w for w in bus.focus_heard(heard) if w.role != "list item").name)
        self.assertEqual(said, ["elenco messaggi", "Cancella lista", "Chiudi", "elenco messaggi"])
        self.menus_and_back("list", "elenco messaggi", "the list shown")

        # Closed from the list: back in the list, its new line heard there.
        brelto.menu_keys(s, p, ("alt+c", "Chiudi connessione"))
        heard = s.keys("c", until=lambda: brelto.status(p, ": Disattiva"))
        s.wait_for(lambda: any(w.name.endswith(": Disattiva") for w in bus.focus_heard(s.heard(settle=False))),
                   "the new line heard in the list")
        self.assertEqual(self.control(s.focused()).role, "list")

        # "Chiudi" hides the list: the window has the keyboard, heard by its title.
        s.keys("Tab", until="focus")
        s.keys("Tab", until="focus")
        self.assertEqual(s.focused().name, "Chiudi")
        heard = s.keys("space", until=lambda: not p.find_all(role="list", within=p.main))
        s.wait_for(lambda: s.focused() is not None and s.focused().role == "frame", "the keyboard on the window")
        self.assertBackOn(heard + s.heard(), "frame", title, "the list hidden")
        self.menus_and_back("frame", title, "the list hidden again")

        # The link chosen with the mouse, then the keyboard on the menu bar
        # while it comes up: the list shows again, unheard.
        heard = p.click_menu("Connessione", "Apri connessione", "TCP/IP", "Primaria", "Diretta")
        heard += s.keys("alt", until="focus")
        s.wait_for(lambda: brelto.status(p, ": Attiva") and p.find_all(role="list", within=p.main),
                   "the link up and the list shown")
        heard += s.heard()
        self.assertNoListHeard(heard, "the link coming up, the keyboard on the menu bar")
        self.assertBackOn(s.keys("Escape", until="focus"), "frame", title, "out of the menus")

        # The user goes on: Tab into the list, and closes the program.
        s.keys("Tab", until="focus")
        self.assertEqual(self.control(s.focused()).role, "list")
        p.close()
        bench.stop()


if __name__ == "__main__":
    unittest.main()
