// Drag regions under real mouse presses in Debian's Chromium.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {BridgePage, eventually, launchChromium, sleep} from './support/browser.mjs';
import {FORMS} from './support/forms.mjs';
import {Harness} from './support/harness.mjs';

const ATTR = 'data-velmora-drag-region';

// The page records, per press, whether its own later listeners ran and the
// event object itself (seen first, in the capture phase on window), so that
// defaultPrevented can be read once dispatch is over.
const DRAG_PAGE = `<!doctype html>
<style>#stage * { display: block; min-height: 20px; padding: 8px; margin: 0; }</style>
<div id="stage"></div>
<script>
  window.__presses = [];
  window.addEventListener("mousedown", (event) => {
    window.__presses.push({ event, reachedDocument: false, reachedWindow: false });
  }, true);
  document.addEventListener("mousedown", () => { window.__presses.at(-1).reachedDocument = true; });
  window.addEventListener("mousedown", () => { window.__presses.at(-1).reachedWindow = true; });
  window.__pressResults = () => window.__presses.map((p) => ({
    defaultPrevented: p.event.defaultPrevented,
    reachedDocument: p.reachedDocument,
    reachedWindow: p.reachedWindow,
  }));
</script>`;

// html is placed in #stage; the press lands on #target (innermost element).
const cases = [
  {
    name: 'empty value on the element pressed',
    html: `<div id="target" ${ATTR}></div>`,
    drags: true
  },
  {
    name: 'true on the element pressed',
    html: `<div id="target" ${ATTR}="true"></div>`,
    drags: true
  },
  {
    name: 'empty value on a parent',
    html: `<div ${ATTR}><span id="target">x</span></div>`,
    drags: false
  },
  {
    name: 'true on a parent',
    html: `<div ${ATTR}="true"><span id="target">x</span></div>`,
    drags: false
  },
  {
    name: 'deep on a parent',
    html: `<div ${ATTR}="deep"><span id="target">x</span></div>`,
    drags: true
  },
  {
    name: 'deep on a grandparent',
    html: `<div ${ATTR}="deep"><section><p id="target">x</p></section></div>`,
    drags: true,
  },
  {
    name: 'false inside a deep region',
    html: `<div ${ATTR}="deep"><div ${ATTR}="false"><span id="target">x</span></div></div>`,
    drags: false,
  },
  {
    name: 'false on the element pressed',
    html: `<div ${ATTR}="deep"><span id="target" ${ATTR}="false">x</span></div>`,
    drags: false,
  },
  {
    name: 'other value passes the decision outwards',
    html: `<div ${ATTR}="deep"><span id="target" ${ATTR}="maybe">x</span></div>`,
    drags: true,
  },
  {name: 'other value alone', html: `<div id="target" ${ATTR}="maybe"></div>`, drags: false},
  {name: 'no attribute anywhere', html: `<div><span id="target">x</span></div>`, drags: false},
  ...[['a', `<a id="target" href="#">x</a>`],
      ['button', `<button id="target">x</button>`],
      ['input', `<input id="target">`],
      ['select', `<select id="target"><option>x</option></select>`],
      ['textarea', `<textarea id="target"></textarea>`],
      ['label', `<label id="target">x</label>`],
      ['summary', `<details><summary id="target">x</summary></details>`],
].map(([tag, inner]) => ({
        name: `${tag} inside a deep region`,
        html: `<div ${ATTR}="deep">${inner}</div>`,
        drags: false,
      })),
  {
    name: 'element inside a button inside a deep region',
    html: `<div ${ATTR}="deep"><button><span id="target">x</span></button></div>`,
    drags: false,
  },
  ...[['contenteditable empty', `contenteditable=""`, false],
      ['contenteditable true', `contenteditable="true"`, false],
      ['contenteditable plaintext-only', `contenteditable="plaintext-only"`, false],
      ['contenteditable false', `contenteditable="false"`, true],
      ['tabindex 0', `tabindex="0"`, false],
      ['tabindex -1', `tabindex="-1"`, true],
      ...['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'].map(
          (role) =>
              [`role ${role}`,
               `role="${role}"`,
               false,
]),
      ['role presentation', `role="presentation"`, true],
].map(([what, attribute, drags]) => ({
        name: `${what} inside a deep region`,
        html: `<div ${ATTR}="deep"><div id="target" ${attribute}>x</div></div>`,
        drags,
      })),
  {
    name: 'the attribute decides before clickability',
    html: `<button id="target" ${ATTR}>x</button>`,
    drags: true,
  },
  // Open shadow roots: html holds the host, shadow its content.
  {
    name: 'shadow root: deep region around the host, pressed inside',
    html: `<div ${ATTR}="deep"><div id="shadow-host"></div></div>`,
    shadow: `<span id="target">x</span>`,
    drags: true,
  },
  {
    name: 'shadow root: region inside the shadow root',
    html: `<div id="shadow-host"></div>`,
    shadow: `<div id="target" ${ATTR}></div>`,
    drags: true,
  },
  {
    name: 'shadow root: deep region inside the shadow root',
    html: `<div id="shadow-host"></div>`,
    shadow: `<div ${ATTR}="deep"><span id="target">x</span></div>`,
    drags: true,
  },
  {
    name: 'shadow root: button in the shadow root of a deep region',
    html: `<div ${ATTR}="deep"><div id="shadow-host"></div></div>`,
    shadow: `<button id="target">x</button>`,
    drags: false,
  },
  {
    name: 'shadow root: false in the shadow root of a deep region',
    html: `<div ${ATTR}="deep"><div id="shadow-host"></div></div>`,
    shadow: `<div ${ATTR}="false"><span id="target">x</span></div>`,
    drags: false,
  },
  {
    name: 'shadow root: empty value on the host, pressed inside',
    html: `<div id="shadow-host" ${ATTR}></div>`,
    shadow: `<span id="target">x</span>`,
    drags: false,
  },
];

let browser;
let harness;
let page;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

async function stage(html, shadow) {
  await page.page.evaluate(([html, shadow]) => {
    document.getElementById('stage').innerHTML = html;
    if (shadow !== undefined) {
      document.getElementById('shadow-host').attachShadow({mode: 'open'}).innerHTML =
          '<style>* { display: block; min-height: 20px; padding: 8px; margin: 0; }</style>' +
          shadow;
    }
    window.__presses.length = 0;
    window.__velmoraTest.rejections.length = 0;
  }, [html, shadow]);
}

async function press(selector, clickCount = 1, button = 'left') {
  const box = await page.page.locator(selector).boundingBox();
  const x = box.x + Math.min(4, box.width / 2);
  const y = box.y + Math.min(4, box.height / 2);
  await page.page.mouse.click(x, y, {clickCount, button});
}

const SWALLOWED = {
  defaultPrevented: true,
  reachedDocument: false,
  reachedWindow: false
};
const UNTOUCHED = {
  defaultPrevented: false,
  reachedDocument: true,
  reachedWindow: true
};

// One page per platform form; the helpers above use the current one.
for (const form of FORMS) describe(`drag regions (${form.name} form)`, () => {
  before(async () => {
    harness = await Harness.start(form.args);
    page = await BridgePage.open(browser, harness, {site: {'/drag': DRAG_PAGE}});
    await page.goto('/drag');
  });

  after(async () => {
    await page?.close();
    await harness?.stop();
  });

  for (const c of cases) {
    test(c.name, async () => {
      await stage(c.html, c.shadow);
      const posts = page.callsOf('plugin:window|start_dragging').length;
      await press('#target');
      const results = await page.page.evaluate(() => window.__pressResults());
      if (c.drags) {
        assert.deepEqual(results, [SWALLOWED]);
        // The drag command is sent and refused; nothing else happens.
        await eventually(() => page.callsOf('plugin:window|start_dragging').length === posts + 1);
        const rejections = await eventually(
            () => page.page.evaluate(
                () => window.__velmoraTest.rejections.length && window.__velmoraTest.rejections),
        );
        assert.deepEqual(rejections, ['Command plugin:window|start_dragging not allowed by ACL']);
      } else {
        assert.equal(results.length, 1);
        assert.equal(results[0].reachedDocument, true);
        assert.equal(results[0].reachedWindow, true);
        await sleep(100);
        assert.equal(page.callsOf('plugin:window|start_dragging').length, posts);
      }
    });
  }

  test('a double press asks to toggle maximise', async () => {
    await stage(`<div id="target" ${ATTR}="deep"></div>`);
    const posts = page.callsOf('plugin:window|internal_toggle_maximize').length;
    await press('#target', 2);
    assert.deepEqual(
        await page.page.evaluate(() => window.__pressResults()), [SWALLOWED, SWALLOWED]);
    await eventually(
        () => page.callsOf('plugin:window|internal_toggle_maximize').length === posts + 1);
  });

  test('a triple press: the third is left alone', async () => {
    await stage(`<div id="target" ${ATTR}="deep"></div>`);
    await press('#target', 3);
    const results = await page.page.evaluate(() => window.__pressResults());
    assert.deepEqual(results.map((r) => r.defaultPrevented), [true, true, false]);
  });

  for (const button of ['right', 'middle']) {
    test(`a ${button} press is left alone`, async () => {
      await stage(`<div id="target" ${ATTR}="deep"></div>`);
      await press('#target', 1, button);
      const [result] = await page.page.evaluate(() => window.__pressResults());
      assert.deepEqual(result, UNTOUCHED);
    });
  }
});
