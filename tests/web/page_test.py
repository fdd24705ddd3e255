#!/usr/bin/env python3
"""The web page in a real browser: Debian's chromium, headless, driven through
chromedriver, the page served by the test itself on 127.0.0.1.

usage: page_test.py SITE_DIR INTROCAP [unittest options]
Exits 77 (skipped) when chromium, its driver or selenium is missing."""
import base64
import io
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host", "web"))
import serve  # noqa: E402  the page's own server, as scripts/run-intro.sh --web runs it

try:
    from PIL import Image
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError as e:
    print(f"skipped: {e}")
    sys.exit(77)

SITE = INTROCAP = None
CHIP_RATE = 14318180 / 288
CREDITS_SCREEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                              "credits-screen.png")
CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--window-size=900,760",
    # Sound without a device, started by the test's click as by a person's.
    "--autoplay-policy=no-user-gesture-required", "--use-fake-ui-for-media-stream",
    "--mute-audio",
]
NO_WASM = "delete window.WebAssembly;"
NO_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext; delete window.AudioWorkletNode;"
# A recording node between the page's sound and the speaker: what a listener hears.
RECORDER = """
window.recorded = [];
const connect = AudioNode.prototype.connect;
AudioNode.prototype.connect = function (target, ...rest) {
  if (target instanceof AudioDestinationNode) {
    const recorder = this.context.createScriptProcessor(1024, 1, 1);
    recorder.onaudioprocess = (e) => window.recorded.push(Array.from(e.inputBuffer.getChannelData(0)));
    connect.call(this, recorder);
    connect.call(recorder, target);
  }
  return connect.call(this, target, ...rest);
};
"""


def find_driver():
    for path in ("/usr/bin/chromedriver", shutil.which("chromedriver") or ""):
        if path and os.access(path, os.X_OK):
            return path
    return None


class Browser:
    """One chromium with the page open."""

    def __init__(self, url, before_load=None, scripts=True):
        options = webdriver.ChromeOptions()
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(find_driver()), options=options)
        if before_load:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": before_load})
        if not scripts:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        self.driver.get(url)

    def close(self):
        self.driver.quit()

    def status(self):
        return self.driver.execute_script("return window.intro.status")

    def status_and_clock(self):
        """The status and the page's clock (seconds), read at one moment."""
        status, ms = self.driver.execute_script("return [window.intro.status, performance.now()]")
        return status, ms / 1000

    def wait(self, what, predicate, seconds=30):
        end = time.monotonic() + seconds
        while True:
            s = self.status()
            if predicate(s):
                return s
            if time.monotonic() > end:
                raise AssertionError(f"waited {seconds} s for {what}; status: {s}")
            time.sleep(0.05)

    def click(self, element_id):
        self.driver.find_element("id", element_id).click()

    def text(self, element_id):
        return self.driver.find_element("id", element_id).text

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def canvas(self):
        """The retrace on the canvas and its pixels, read in one go."""
        retrace, url = self.driver.execute_script(
            "const s = window.intro.status;"
            "return [s.shownRetrace, document.getElementById('screen').toDataURL('image/png')];")
        png = base64.b64decode(url.split(",", 1)[1])
        return retrace, Image.open(io.BytesIO(png)).convert("RGB")

    def hold_escape_until_ended(self):
        ActionChains(self.driver).key_down(Keys.ESCAPE).perform()
        try:
            return self.wait("the end of the intro", lambda s: s["state"] != "running", 30)
        finally:
            ActionChains(self.driver).key_up(Keys.ESCAPE).perform()
# What the page hands its sound worklet, as the chip's 16-bit samples; None
# where a run starts. A copy taken on the way: the worklet gets it unchanged.
HANDED = """
window.handed = [];
const post = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function (message, ...rest) {
  if (message && message.reset) window.handed.push(null);
  if (message && message.samples) window.handed.push(Array.from(message.samples, (v) => Math.round(v * 32768)));
  return post.call(this, message, ...rest);
};
"""
FADE = 250  # samples of the card's output faded out at the end of every host's sound


def faded(value, i):
    """The i-th sample of the end's fade, from the card's output `value`."""
    x = value * 0.5 * (1 + math.cos(math.pi * (i + 1) / FADE))
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))


def wav_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and int.from_bytes(data[24:28], "little") == 49716, path
    return [int.from_bytes(data[i:i + 2], "little", signed=True) for i in range(44, len(data) - 1, 2)]


def rect(b, element_id):
    return b.driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];", element_id)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def differing_but_cursor(shown, expected):
    """Pixels that differ between two text screens, the cursor's cell aside
    (its blink may be in either phase): column 4, row 3, as DOS's prompt leaves it."""
    if shown.size != expected.size:
        return -1
    cursor = range(4 * 9, 5 * 9), range(3 * 16, 4 * 16)
    return sum(1 for i, (a, e) in enumerate(zip(shown.getdata(), expected.getdata()))
               if a != e and not (i % 720 in cursor[0] and i // 720 in cursor[1]))


def introcap(*args):
    return subprocess.run([INTROCAP, *args], capture_output=True, check=False)


def credit_lines():
    out = introcap("--seed", "0", "--key", "at 1s hold Escape 5s", "--max-seconds", "60",
                   "--stdout", "-")
    assert out.returncode == 0, out.stderr
    return [l for l in out.stdout.decode().replace("\r", "").split("\n") if l]


def introcap_frame(seed, retrace, folder):
    out = introcap("--seed", str(seed), "--frames", str(retrace), "--png-dir", folder,
                   "--max-seconds", str(retrace / 70 + 2), "--stdout", os.path.join(folder, "out.txt"))
    assert out.returncode in (0, 3), out.stderr
    return Image.open(os.path.join(folder, f"frame-{retrace:05d}.png")).convert("RGB")


def link_to_sources(files):
    """The address fragment of a group's link holding `files` ({name: bytes}),
    in link.js's format."""
    parts = []
    for name, data in files.items():
        parts += [name.encode() + b"\0", len(data).to_bytes(4, "little"), data]
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(b"".join(parts)) + packer.flush()
    return "#intro=1." + base64.urlsafe_b64encode(packed).decode().rstrip("=")


def shipped_sources(site):
    """Our own sources as the maker serves them: a link's files."""
    files = {}
    for name in ("settings.txt", "messages.txt", "credits.txt", "song.txt"):
        with open(os.path.join(site, "maker", "shipped", name), "rb") as f:
            files[name] = f.read()
    return files


def queued_seconds(s):
    """Sound handed to the worklet and not yet played."""
    return s["audioSamples"] / CHIP_RATE - s["playedSamples"] / s["audioRate"]


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve.make_server(SITE)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_port}/index.html"
        cls.credits = credit_lines()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def open(self, query="", before_load=None, scripts=True):
        browser = Browser(self.base + query, before_load, scripts)
        self.addCleanup(browser.close)
        return browser

    def test_a_run_shows_the_frames_plays_the_sound_and_ends_twice(self):
        b = self.open("?seed=0")
        b.wait("the module", lambda s: s["state"] == "ready")
        b.click("cover")
        # The first pair sliding in and at rest (tests/fixtures' mid-slide and
        # pair-at-rest): a frame shown beside the wrong retrace would differ in
        # the first, a picture gone wrong through the DAC in both.
        for moment, first in (("sliding in", 380), ("at rest", 441)):
            b.wait(f"the first pair {moment}", lambda s: s["shownRetrace"] >= first)
            retrace, shown = b.canvas()
            with tempfile.TemporaryDirectory() as folder:
                expected = introcap_frame(0, retrace, folder)
            self.assertEqual(shown.size, (320, 200))
            differing = sum(1 for a, e in zip(shown.getdata(), expected.getdata()) if a != e)
            self.assertEqual(differing, 0, f"{moment}, retrace {retrace}: {differing} pixels "
                                           "differ from introcap's frame")

        s = b.wait("a second of sound", lambda s: s["audibleSamples"] >= s["audioRate"] > 0)
        self.assertFalse(s["silent"])
        self.assertLess(queued_seconds(s), 0.3)

        for run in (1, 2):
            s = b.hold_escape_until_ended()
            self.assertEqual((s["state"], s["exitCode"], s["run"]), ("ended", 0, run))
            self.assertEqual(s["output"].replace("\r", "").split("\n")[:2], self.credits)
            # The DOS screen the intro leaves, drawn by the emulated VGA as
            # introcap draws it.
            b.wait("the text screen", lambda s: s["shownRetrace"] > s["retraces"] - 8
                   and b.canvas()[1].size == (720, 400))
            differing = differing_but_cursor(b.canvas()[1], Image.open(CREDITS_SCREEN).convert("RGB"))
            self.assertEqual(differing, 0, f"run {run}: the end screen differs from introcap's")
            if run == 1:
                b.click("again")
                b.wait("the second run", lambda s: s["run"] == 2 and s["shownRetrace"] > 140
                       and s["audibleSamples"] > 0)
        self.assertEqual(b.console_errors(), [])

    def test_a_run_replaced_by_a_jump_shows_the_same_frames(self):
        b = self.open("?seed=0")
        b.wait("the module", lambda s: s["state"] == "ready")
        b.click("cover")
        b.wait("the logo", lambda s: s["shownRetrace"] > 100)
        # To the first pair: the machine runs ahead unseen, the frames from
        # there on are introcap's at the same retraces.
        b.driver.execute_script("window.intro.restart({ seed: 0, jumpToLine: 1 })")
        s = b.wait("the jump", lambda s: s["run"] == 2 and s["shownRetrace"] > 0)
        self.assertGreater(s["shownRetrace"], 250)  # the band opens for the first pair near 295
        b.wait("the first pair at rest", lambda s: s["shownRetrace"] >= 441)
        retrace, shown = b.canvas()
        with tempfile.TemporaryDirectory() as folder:
            expected = introcap_frame(0, retrace, folder)
        self.assertEqual(list(shown.getdata()), list(expected.getdata()), f"retrace {retrace}")
        # To the exit sequence: the same jump, then Escape.
        b.driver.execute_script("window.intro.restart({ seed: 0, jumpToLine: 1, exit: true })")
        s = b.wait("the end", lambda s: s["run"] == 3 and s["state"] == "ended", 20)
        self.assertEqual(s["exitCode"], 0)
        self.assertEqual(s["output"].replace("\r", "").split("\n")[:2], self.credits)
        self.assertEqual(b.console_errors(), [])

    def test_the_sound_plays_to_its_end(self):
        keys = "at 1s hold Escape 9s"
        b = self.open("?seed=0&keys=" + urllib.parse.quote(keys), HANDED + RECORDER)
        b.wait("the module", lambda s: s["state"] == "ready")
        b.click("cover")
        b.wait("the end", lambda s: s["state"] == "ended", 30)
        time.sleep(1)
        b.click("again")
        b.wait("the second run", lambda s: s["run"] == 2 and s["playedSamples"] > 0)
        samples = [v for block in b.driver.execute_script("return window.recorded") for v in block]
        rate = b.status()["audioRate"]
        loud = [i for i, v in enumerate(samples) if abs(v) > 0.05]
        self.assertTrue(loud, "no sound recorded")
        # The song's last loud sample before the DOS screen (the second run
        # is quiet for its first seconds): after it the card's output settles
        # rather than stopping; silence comes only once it has.
        end = max(i for i in loud if i < len(samples) - int(0.5 * rate))
        after = samples[end + 1:end + 1 + int(0.02 * rate)]
        zeros = max((len(run) for run in "".join("0" if v == 0 else "x" for v in after).split("x")),
                    default=0)
        self.assertLess(zeros, rate // 1000, "the sound was cut after the song's end")
        # The first run's sound ends faded out to silence before the next begins.
        quiet = samples[end + int(0.5 * rate):end + int(1.0 * rate)]
        self.assertLess(max(abs(v) for v in quiet), 0.002)
        self.assertEqual(b.console_errors(), [])

        # What the worklet was handed in the first run: introcap's recording
        # of the same run sample for sample to the intro's end; after it, the
        # card's output at DOS's prompt, the very samples introcap's recording
        # ends with faded out; and the run's own end faded to silence.
        handed = b.driver.execute_script("return window.handed")
        starts = [i for i, block in enumerate(handed) if block is None]
        first = [v for block in handed[starts[0] + 1:starts[1]] for v in block]
        with tempfile.TemporaryDirectory() as folder:
            wav = os.path.join(folder, "run.wav")
            out = introcap("--seed", "0", "--key", keys, "--max-seconds", "60", "--wav", wav,
                           "--stdout", os.path.join(folder, "out.txt"))
            self.assertEqual(out.returncode, 0, out.stderr)
            song = wav_samples(wav)
        end = len(song) - FADE
        self.assertGreater(len(first), len(song) + FADE)
        differ = next((i for i, (a, e) in enumerate(zip(first[:end], song)) if a != e), None)
        self.assertIsNone(differ, f"the page's sound leaves introcap's at sample {differ} of {end}")
        self.assertEqual([faded(v, i) for i, v in enumerate(first[end:end + FADE])], song[end:])
        self.assertEqual(first[-1], 0)

    def test_a_key_script_in_the_address_ends_the_intro(self):
        keys = urllib.parse.quote("at 2s hold Escape 3s;# the exit sequence takes about 1.5 s")
        b = self.open(f"?seed=32&keys={keys}")
        b.wait("the module", lambda s: s["state"] == "ready")
        b.click("cover")
        s = b.wait("the end", lambda s: s["state"] == "ended", 30)
        self.assertEqual(s["exitCode"], 0)
        self.assertEqual(s["output"].replace("\r", "").split("\n")[:2], self.credits)
        self.assertEqual(b.console_errors(), [])

    def test_what_the_page_says_when_it_cannot_run_as_asked(self):
        cases = [
            # (name, query, script run before the page's own, message wanted, state wanted)
            ("no WebAssembly", "", NO_WASM, "cannot run WebAssembly", "failed"),
            ("bad key script", "?keys=at%20soon%20press%20Escape", None, "keys:1:", "failed"),
            ("bad seed", "?seed=12x", None, "The seed in the address was refused: '12x'", "failed"),
            ("seed too large", "?seed=1573040", None, "not a whole number from 0 to 1573039",
             "failed"),
            ("a NUL in the keys", "?keys=at%201s%20tap%20A;at%202s%00tap%20B", None,
             "keys:2: a NUL character", "failed"),
            ("no Web Audio", "?seed=0", NO_AUDIO, "runs silently", "running"),
        ]
        for name, query, before, message, state in cases:
            with self.subTest(name):
                b = self.open(query, before)
                if name != "no WebAssembly":
                    b.wait("the module", lambda s: s["state"] == "ready")
                    b.click("cover")
                s = b.wait(message, lambda s: message in s["message"], 10)
                self.assertEqual(s["state"], state)
                if state == "running":
                    # Silent, the page's clock paces the machine: a second is a second,
                    # measured on the page's own clock (the test's may lag behind it).
                    b.wait("the machine", lambda s: s["virtualSeconds"] > 0.2)
                    start, startAt = b.status_and_clock()
                    time.sleep(2)
                    s, at = b.status_and_clock()
                    self.assertTrue(s["silent"])
                    self.assertAlmostEqual(s["virtualSeconds"] - start["virtualSeconds"], at - startAt,
                                           delta=0.3)
                    self.assertEqual(s["audioSamples"], 0)
                self.assertEqual(b.console_errors(), [])

    def test_the_cover_names_the_group_its_data_area_names(self):
        # A page titled otherwise still names the group of the intro it runs.
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            shutil.copytree(SITE, site)
            index = os.path.join(site, "index.html")
            with open(index) as f:
                html = f.read().replace("<title>BROVEN intro</title>", "<title>SOMEONE ELSE</title>")
            with open(index, "w") as f:
                f.write(html)
            server = serve.make_server(site)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            self.addCleanup(server.server_close)
            self.addCleanup(server.shutdown)
            b = Browser(f"http://127.0.0.1:{server.server_port}/index.html")
            self.addCleanup(b.close)
            b.wait("the module", lambda s: s["state"] == "ready")
            self.assertEqual((b.text("name"), b.driver.title), ("BROVEN", "BROVEN intro"))
        # A group's link: the name in its sources, on the cover before the start.
        files = shipped_sources(SITE)
        files["settings.txt"] = files["settings.txt"].replace(b"name = BROVEN", b"name = NIGHTFALL")
        b = self.open(link_to_sources(files))
        b.wait("the module", lambda s: s["state"] == "ready")
        end = time.monotonic() + 60
        while b.text("name") != "NIGHTFALL" and time.monotonic() < end:
            time.sleep(0.05)
        self.assertEqual((b.text("name"), b.driver.title), ("NIGHTFALL", "NIGHTFALL intro"))
        self.assertEqual(b.console_errors(), [])

    def test_the_page_before_the_start(self):
        b = self.open("?seed=0")
        s = b.wait("the module", lambda s: s["state"] == "ready")
        # Loading showed its progress: intro.wasm came through the counting stream.
        self.assertGreater(s["loadedBytes"], 100000)
        # The cover: the group's name and the logo in its colours.
        self.assertEqual(b.text("name"), "BROVEN")
        colours = b.driver.execute_script(
            "const d = document.getElementById('logo').getContext('2d').getImageData(0, 0, 320, 81).data;"
            "const seen = new Set(); for (let i = 0; i < d.length; i += 4) seen.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);"
            "return seen.size;")
        self.assertGreater(colours, 16)
        self.assertTrue(b.driver.find_element("id", "screen").get_attribute("aria-label"))
        # A favicon and INTRO.EXE to download, both served beside the page.
        for selector, attribute, starts in (("link[rel=icon]", "href", b"<svg"),
                                            ("#download", "href", b"MZ")):
            url = b.driver.find_element("css selector", selector).get_attribute(attribute)
            with urllib.request.urlopen(url) as response:
                self.assertEqual(response.read(4)[:len(starts)], starts, url)
        # Tab reaches the controls, one after another.
        reached = set()
        for _ in range(8):
            ActionChains(b.driver).send_keys(Keys.TAB).perform()
            reached.add(b.driver.execute_script("return document.activeElement.id"))
        self.assertLessEqual({"mute", "volume", "fullscreen", "download"}, reached)
        self.assertEqual(b.status()["state"], "ready", "Tab started the intro")
        # None of the controls lies on the picture.
        picture = rect(b, "screen")
        for control in ("pause", "mute", "volume", "escape", "fullscreen", "download"):
            self.assertFalse(overlaps(rect(b, control), picture), control)
        self.assertEqual(b.console_errors(), [])

    def test_the_players_controls(self):
        b = self.open("?seed=0")
        b.wait("the module", lambda s: s["state"] == "ready")
        # Started with a key: its release comes while the sound is being opened.
        ActionChains(b.driver).key_down(Keys.SPACE).pause(0.05).key_up(Keys.SPACE).perform()
        b.wait("the run", lambda s: s["state"] == "running" and s["virtualSeconds"] > 1)
        # Full screen keeps the picture's 4:3.
        b.click("fullscreen")
        b.driver.execute_script("return 1")
        end = time.monotonic() + 5
        while not b.driver.execute_script("return document.fullscreenElement !== null"):
            self.assertLess(time.monotonic(), end, "no full screen")
            time.sleep(0.05)
        time.sleep(0.3)
        x, y, w, h = rect(b, "screen")
        self.assertAlmostEqual(w / h, 4 / 3, delta=0.01)
        b.driver.execute_script("document.exitFullscreen()")
        # Mute and volume, by key and by control.
        ActionChains(b.driver).send_keys("m").perform()
        self.assertTrue(b.wait("mute", lambda s: s["muted"], 2)["muted"])
        b.click("mute")
        self.assertFalse(b.wait("sound", lambda s: not s["muted"], 2)["muted"])
        b.driver.execute_script(
            "const v = document.getElementById('volume'); v.value = 0.25;"
            "v.dispatchEvent(new Event('input'));")
        self.assertEqual(b.status()["volume"], 0.25)
        # Pause stops the machine; going on starts it again.
        b.click("pause")
        paused = b.wait("the pause", lambda s: s["paused"], 2)
        time.sleep(1)
        self.assertLess(b.status()["virtualSeconds"] - paused["virtualSeconds"], 0.2)
        ActionChains(b.driver).send_keys("p").perform()
        going = b.wait("going on", lambda s: not s["paused"], 2)
        b.wait("the machine", lambda s: s["virtualSeconds"] > going["virtualSeconds"] + 0.5, 5)
        # The on-screen Escape ends the intro without a keyboard.
        b.wait("the message band", lambda s: s["virtualSeconds"] > 5, 10)
        b.click("escape")
        s = b.wait("the end", lambda s: s["state"] == "ended", 30)
        self.assertEqual(s["exitCode"], 0)
        self.assertEqual(b.console_errors(), [])

    def test_what_the_page_says_without_javascript_or_a_server(self):
        b = self.open(scripts=False)
        notice = b.driver.find_element("css selector", ".notice")
        self.assertIn("JavaScript is turned off", notice.text)
        self.assertFalse(b.driver.find_element("id", "cover").is_displayed())
        b = Browser("file://" + os.path.abspath(SITE) + "/index.html")
        self.addCleanup(b.close)
        s = b.wait("the message", lambda s: s["state"] == "failed", 10)
        self.assertIn("serve its folder over http", s["message"])

    def test_a_frozen_page_does_not_pile_up_work(self):
        for name, before in (("with sound", None), ("silent", NO_AUDIO)):
            with self.subTest(name):
                b = self.open("?seed=0", before)
                b.wait("the module", lambda s: s["state"] == "ready")
                b.click("cover")
                frozen = b.wait("a second of the intro", lambda s: s["virtualSeconds"] > 1)
                # What a tab in the background may meet: its tasks and timers stop.
                b.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "frozen"})
                time.sleep(3)
                b.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "active"})
                thawed = b.status()
                time.sleep(0.5)
                s = b.status()
                # The machine stood still, and afterwards runs on at its pace
                # instead of making up for the three seconds at once.
                self.assertLess(thawed["virtualSeconds"] - frozen["virtualSeconds"], 0.5)
                self.assertLess(s["virtualSeconds"] - thawed["virtualSeconds"], 1.0)
                self.assertGreater(s["virtualSeconds"], thawed["virtualSeconds"])
                if name == "with sound":
                    self.assertLess(queued_seconds(s), 0.3)
                self.assertLess(s["longestWakeMs"], 100)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, INTROCAP = sys.argv[1], sys.argv[2]
    if not find_driver() or not shutil.which("chromium"):
        print("skipped: no chromium or chromedriver")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
