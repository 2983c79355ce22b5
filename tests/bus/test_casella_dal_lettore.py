"""The editor's check box "ripristino automatico" toggled by a screen
reader's action (AT-SPI DoAction, its only one besides SetFocus) while an address is being typed
into "ind. IP interno" on the "sistema" page. An address the field refuses
brings the field's box once, after the reader has its answer, and the check
box stays as the record has it; mended, the address is stored and the check
box changes as a click changes it, stored too. Saved with Alt+S, the file
holds both; the program is closed."""

import os
import struct
import unittest

import brelto
import bus

FLAGS = 104  # the system flags' offset in the configuration record
IP = 116  # the internal address's


def setUpModule():
    global session
    session = bus.Session().start()


def tearDownModule():
    session.stop()


def in_file(path):
    """The "ripristino automatico" flag and the internal address the file holds."""
    with open(path, "rb") as f:
        data = f.read()
    flag = bool(struct.unpack_from("<H", data, FLAGS)[0] & 1)
    ip = ".".join(str(b) for b in struct.unpack_from("<I", data, IP)[0].to_bytes(4, "big"))
    return flag, ip


def action(node, name):
    """Does the action of `node` named `name` ("Press", "Toggle")."""
    names = [bus.Atspi.Action.get_action_name(node.acc, i) for i in range(bus.Atspi.Action.get_n_actions(node.acc))]
    index = next((i for i, n in enumerate(names) if n.lower() == name.lower()), None)
    assert index is not None, f"{node!r} has no {name!r} among {names}"
    bus.Atspi.Action.do_action(node.acc, index)


class CasellaDalLettore(unittest.TestCase):
    def test_la_casella_fa_cio_che_fa_un_clic_o_resta_com_era(self):
        s = session
        p = brelto.start(s)
        brelto.open_plant(s, p)
        editor = brelto.open_editor(s, p)
        tabs = p.find(role="page tab list", within=editor)
        action(p.find("sistema", "page tab", within=tabs), "Press")
        s.wait_for(lambda: brelto.current_tab(p, editor) == "sistema", "the system page")
        campo = p.find("ind. IP interno", role="text", within=editor)
        casella = p.find("ripristino automatico", role="check box", within=editor)
        flag, _ = in_file(p.plant)
        self.assertEqual("checked" in casella.states, flag)

        def boxes():
            return [w for w in p.windows() if w.role in ("alert", "dialog")]

        # Refused: the reader has its answer at once, then the field's box
        # comes, once; the check box is as it was.
        s.click(campo)
        s.wait_for(lambda: "focused" in campo.states, "the address to take the focus")
        s.keys("ctrl+a")
        s.type_text("10.0.0.300")
        s.wait_for(lambda: campo.value == "10.0.0.300", "'10.0.0.300' typed")
        action(casella, "Toggle")
        box = s.wait_for(lambda: next(iter(boxes()), None), "the field's box")
        self.assertTrue(any("Indirizzo errato" in n.name for n in box.walk()), box.dump())
        s.keys("Return", until=lambda: not boxes())
        s.settle()
        self.assertEqual(boxes(), [], "a second box")
        self.assertEqual("checked" in casella.states, flag)
        s.wait_for(lambda: "focused" in campo.states, "the keyboard back in the field")
        self.assertEqual(campo.value, "10.0.0.300")

        # Mended: stored, and the check box changes, stored too.
        s.keys("BackSpace", until=lambda: campo.value == "10.0.0.30")
        action(casella, "Toggle")
        s.wait_for(lambda: ("checked" in casella.states) != flag, "the check box to change")
        s.settle()
        self.assertEqual(boxes(), [])
        self.assertIn("focused", campo.states)
        before = os.stat(p.plant).st_mtime_ns
        s.keys("alt+s", until=lambda: os.stat(p.plant).st_mtime_ns != before)
        self.assertEqual(in_file(p.plant), (not flag, "10.0.0.30"))
        p.close()


if __name__ == "__main__":
    unittest.main()
