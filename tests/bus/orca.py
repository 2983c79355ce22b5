"""A real screen reader in the tests: Orca, on the session's private X server
and accessibility bus, speaking to nothing; what it would say is read from its
debug file ("SPEECH OUTPUT: '...'" lines).

    s = bus.Session().start()
    reader = orca.Orca(s)                        # before the program: it hears the first window
    p = brelto.start(s)
    said = reader.hear("ctrl+Tab", until="focus")   # what Orca says for the key
    assert said == ["uscite page tab."]
    reader.stop()

Each call that presses keys ends with a mark: Orca's command that says the
time, bound to Pause and its format set to a word of its own, so the mark is
said once Orca has handled every event that came before it; what was said
between the keys and the mark is what the keys made Orca say. Orca speaks no
key typed (its key echo is off), so what it says comes from the program.

Orca hears a key through the program: Qt's accessibility bridge holds each
key press while it asks the screen reader whether it takes it, and gives it
to the window when no answer comes within a short wait. A busy Orca answers
late, so the mark's key reaches the program too; Pause is a key no control
of the program takes (Orca's own Insert+T gave a "t" to the PLC program's grid,
which moved the keyboard into the row's operation list).

Orca is started from this file (`--run`), not as `orca --replace`: Orca
looks for "other Orcas" by the user's process names and --replace kills
them all (another test's, the user's own screen reader); here it sees none
and keeps its own process name, and the session ends it by its PID.
"""

import json
import os
import re
import sys
import time

MARK = "segnalibro-orca"
# The mark's key: no control of the program takes it, should it get it.
MARK_KEY = "Pause"
# What Orca says of the mark, and what it says as it starts.
_MARK_SAID = MARK
# A line of the debug file: the time, then "SPEECH OUTPUT: 'text'", the
# voice when not the default one, and the voice's settings.
_LINE = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?: ?\{.*\}|None)?$")

if __name__ == "__main__" and sys.argv[1:2] == ["--run"]:
    # Orca's own start-up (/usr/bin/orca's main()), with its debug file
    # written a line at a time (read while Orca runs), only from the level
    # that says what it speaks, and no search for other Orcas of the user.
    debug_file = sys.argv[2]
    # This file's folder is not where Orca's package "orca" is.
    sys.path[:] = [d for d in sys.path if os.path.abspath(d or ".") != os.path.dirname(os.path.abspath(__file__))]
    source = "/usr/bin/orca"
    with open(source, encoding="utf-8") as f:
        code = compile(f.read(), source, "exec")
    scope = {"__name__": "orca_da_prove", "__file__": source}
    exec(code, scope)  # noqa: S102 - Orca's start-up script, defining main() without running it
    scope["setProcessName"] = lambda name: True
    scope["otherOrcas"] = lambda: []
    from orca import common_keyboardmap, debug, event_manager, input_event, keybindings, speech  # noqa: E402
    from orca.scripts import default  # noqa: E402
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_file, "w", buffering=1, encoding="utf-8")  # noqa: SIM115 - Orca's, for its life
    # Only what Orca speaks, its own state and its troubles are written (all
    # with BRELTO_ORCA_DEBUG=1): the whole log slows it down a lot.
    if os.environ.get("BRELTO_ORCA_DEBUG") != "1":
        stampa = debug.println

        def println(level, text="", timestamp=False):
            if debug.LEVEL_WARNING <= level < debug.LEVEL_OFF or text.startswith(("SPEECH OUTPUT", "ORCA:")):
                stampa(max(level, debug.debugLevel), text, timestamp)
        debug.println = println

    # The mark: Orca's command that says the time puts a mark in Orca's
    # queue of events, behind every event it has got; when Orca comes to
    # it, it says the mark's word. (Orca handles a key at once, before
    # the events queued.)
    class Marca(input_event.BrailleEvent):
        def __init__(self):  # noqa: D107 - no Braille event at all
            self.type = "brelto:marca"
            self.source = None
            self.event = "marca"

    def presentTime(script, event=None):
        gestore = event_manager.getManager()
        gestore._addToQueue(Marca(), True)
        return True
    default.Script.presentTime = presentTime
    default.Script.presentDate = presentTime
    # Bound to the mark's key alone, in place of Insert+T (once: the time;
    # twice: the date).
    common_keyboardmap.keymap = tuple(b for b in common_keyboardmap.keymap
                                      if b[3] not in ("presentTimeHandler", "presentDateHandler")) + (
        (MARK_KEY, keybindings.defaultModifierMask, keybindings.NO_MODIFIER_MASK, "presentTimeHandler", 1),)

    elabora = event_manager.EventManager._processInputEvent

    def _processInputEvent(self, event):
        if isinstance(event, Marca):
            speech.speak(MARK)
            return
        elabora(self, event)
    event_manager.EventManager._processInputEvent = _processInputEvent
    durante = event_manager.EventManager._processDuringFlood
    event_manager.EventManager._processDuringFlood = \
        lambda self, event: isinstance(event, Marca) or durante(self, event)
    sys.argv = ["orca"] + sys.argv[3:]
    sys.exit(scope["main"]())

import bus  # noqa: E402

# How long Orca may take to say its mark: it handles the events one at a
# time, asking the program about each, and a window full of controls (the
# editor) sends it a thousand as it opens.
MARK_TIMEOUT = float(os.environ.get("BRELTO_ORCA_TIMEOUT", 4 * bus.TIMEOUT))

# Orca's settings in the private home: no speech server (the debug file still
# says what is spoken), no braille, no sounds, no key echo, English messages
# and role names; the time said as the mark.
SETTINGS = {
    "speechServerFactory": "",
    "enableSpeech": True,
    "enableBraille": False,
    "enableBrailleMonitor": False,
    "enableSound": False,
    "enableKeyEcho": False,
    "enableEchoByCharacter": False,
    "enableEchoByWord": False,
    "enableEchoBySentence": False,
    "enableTutorialMessages": False,
    "enableMouseReview": False,
    "presentTimeFormat": MARK,
    "presentDateFormat": MARK,
}


class Orca:
    """Orca running in the session, its speech read from its debug file."""

    def __init__(self, session):
        if not os.path.exists("/usr/bin/orca"):
            raise bus.BusError("Orca is missing: run scripts/setup.sh")
        self.session = session
        self.log = os.path.join(session.dir, "orca-debug.out")
        prefs = os.path.join(session.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs, exist_ok=True)
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as f:
            json.dump({"general": dict(SETTINGS),
                       "profiles": {"default": {"profile": ["Default", "default"]}},
                       "pronunciations": {}, "keybindings": {}}, f, indent=1)
        env = {"LANG": "C.UTF-8", "LANGUAGE": "C", "LC_ALL": "C.UTF-8", "PYTHONDONTWRITEBYTECODE": "1"}
        self.proc = session._spawn("orca", ["/usr/bin/python3", os.path.abspath(__file__), "--run", self.log,
                                            "--user-prefs", prefs], env=session._environment(env))
        self._said = []      # every utterance so far
        self._pos = 0        # bytes of the debug file read
        self._rest = ""      # a line not yet whole
        self._mark = 0
        # Its first words come once it listens to the bus. Its mark needs a
        # program that has the keyboard: Orca hears the keys through it.
        session.wait_for(lambda: self._read() or self._said, self._why("Orca to start"))

    # -- reading

    def _read(self):
        """Reads what Orca has written since the last read; False (so that a
        wait goes on) unless Orca has ended."""
        if self.proc.poll() is not None:
            raise bus.BusError(f"Orca ended with {self.proc.returncode}:\n{self.tail()}")
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self._pos)
                chunk = f.read()
                self._pos = f.tell()
        except OSError:
            return False
        lines = (self._rest + chunk).split("\n")
        self._rest = lines.pop()
        for line in lines:
            m = _LINE.search(line)
            if m:
                self._said.append(m.group(1))
        return False

    def tail(self, n=60):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-n:])
        except OSError:
            return ""

    def _why(self, what):
        return lambda: f"{what}; Orca said lately: {self._said[-15:]}"

    # -- listening

    def mark(self):
        """A new span: said() gives what is spoken after it."""
        self._read()
        self._mark = len(self._said)

    def said(self):
        """What Orca has said since the last mark, up to now (no wait)."""
        self._read()
        return [u for u in self._said[self._mark:] if u != _MARK_SAID]

    def _await_mark(self):
        """Says the mark (Orca's time command, on Pause) and waits until Orca
        has said it: it has then handled everything that came before. Orca
        hears a key through the program's report of it: a key pressed while
        no window of the program has the keyboard (one closing, the next not
        yet active) reaches neither, so the mark is asked again after a
        while; the first one said counts."""
        s = self.session
        start = len(self._said)
        deadline = time.monotonic() + MARK_TIMEOUT
        while True:
            s._xdotool("key", MARK_KEY)
            left = deadline - time.monotonic()
            try:
                s.wait_for(lambda: self._read() or _MARK_SAID in self._said[start:],
                           self._why("Orca to say its mark"), timeout=max(1.0, min(bus.TIMEOUT, left)))
                break
            except bus.Timeout:
                if left <= bus.TIMEOUT:
                    raise
        done = self._said.index(_MARK_SAID, start)
        return done

    def hear(self, *keys, until=None):
        """Presses keys as Session.keys() does (waiting for `until`), then
        waits until Orca has spoken of everything the program did; returns
        what Orca said, one utterance an item."""
        self.mark()
        start = len(self._said)
        self.session.keys(*keys, until=until)
        return self.since(start)

    def after(self, action):
        """Runs `action()` (a click, a wait of the test), then as hear()."""
        self.mark()
        start = len(self._said)
        action()
        return self.since(start)

    def since(self, start):
        self.session.settle()
        end = self._await_mark()
        return [u for u in self._said[start:end] if u != _MARK_SAID]

    def wait_said(self, pattern, what=None):
        """Waits until Orca has said, since the last mark, something that
        matches `pattern` (a regex); returns what it said since the mark."""
        rx = re.compile(pattern)
        self.session.wait_for(lambda: self._read() or any(rx.search(u) for u in self.said()),
                              self._why(what or f"Orca to say {pattern!r}"))
        return self.said()

    def stop(self):
        """Ends Orca as a desktop's session does (SIGTERM), once it is done."""
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(self.session.timeout)
            except Exception:  # noqa: BLE001 - the session ends it by its PID anyway
                pass
        self._read_rest()

    def _read_rest(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self._pos)
                chunk = f.read()
        except OSError:
            return
        for line in (self._rest + chunk).split("\n"):
            m = _LINE.search(line)
            if m:
                self._said.append(m.group(1))
        self._rest = ""


# What no row or page should make Orca say: a cell named by the whole row
# ("value, title: value, title: value, ..."), which Orca then reads again
# cell by cell, bare; a container said by its role alone.
WHOLE_ROW = re.compile(r", [^,:]+: [^,]*, [^,:]+: ")
NAMELESS = re.compile(r"^(layered pane|panel|filler|pane|scroll pane|viewport)\.?$")


def assert_clean(test, said, why, once=True):
    """What Orca said has no row named whole and no nameless container, and,
    with `once`, no utterance twice."""
    test.assertFalse([u for u in said if WHOLE_ROW.search(u)], f"{why}: a row named whole:{brief(said)}")
    test.assertFalse([u for u in said if NAMELESS.match(u)], f"{why}: a nameless container:{brief(said)}")
    if once:
        repeated = sorted({u for u in said if said.count(u) > 1})
        test.assertEqual(repeated, [], f"{why}: said twice:{brief(said)}")


def brief(said):
    """What Orca said, one utterance a line, for a failure's message."""
    return "\n  ".join([""] + [repr(u) for u in said])
