"""A sensor's description set by a screen reader through the accessibility
bus (AT-SPI's SetTextContents), after keys typed into it: the record's rule
shows "|" as "/", and the reader's edit is one step of the field's history,
Ctrl+Z taking it back and then the keys, Ctrl+Y bringing both back. The user
types on, saves with Alt+S and closes the program."""

import os
import unittest

import brelto
import bus


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


class AnnullaDalLettore(unittest.TestCase):
    def test_la_modifica_del_lettore_e_un_passo_della_storia(self):
        s = session
        p = brelto.start(s)
        brelto.open_plant(s, p)
        editor = brelto.open_editor(s, p)
        campo = p.find("descrizione", role="text", within=editor)
        s.click(campo)
        s.wait_for(lambda: "focused" in campo.states, "the description to take the focus")
        prima = campo.value
        s.keys("ctrl+a")
        s.type_text("abc")
        s.wait_for(lambda: campo.value == "abc", "'abc' typed")

        bus.Atspi.EditableText.set_text_contents(campo.acc, "abcx|y")
        s.wait_for(lambda: campo.value == "abcx/y", lambda: f"the reader's text as the rule shows it: {campo.value!r}")
        for key, shown in (("ctrl+z", "abc"), ("ctrl+z", prima), ("ctrl+y", "abc"), ("ctrl+y", "abcx/y")):
            with self.subTest(key=key, shown=shown):
                s.keys(key, until=lambda shown=shown: campo.value == shown)

        s.keys("End")
        s.type_text("z")
        s.wait_for(lambda: campo.value == "abcx/yz", "'z' typed on")
        before = os.stat(p.plant).st_mtime_ns
        s.keys("alt+s", until=lambda: os.stat(p.plant).st_mtime_ns != before)
        with open(p.plant, "rb") as f:
            self.assertIn(b"abcx/yz", f.read())
        p.close()


if __name__ == "__main__":
    unittest.main()
