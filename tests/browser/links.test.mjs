// The opener's link interceptor under real mouse clicks in Debian's Chromium.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {BridgePage, eventually, launchChromium, sleep} from './support/browser.mjs';
import {FORMS} from './support/forms.mjs';
import {Harness} from './support/harness.mjs';

const OPEN_URL = 'plugin:opener|open_url';
const REFUSAL = `Command ${OPEN_URL} not allowed by ACL`;

// Every link is big enough to hit; the page's own click listener (on window,
// after the interceptor's) records what became of each click. For a click
// that the interceptor should leave alone, the page then cancels it itself
// once recorded, so that no window it would open turns up late, during the
// next row, where "no new window" is asserted.
const LINKS_PAGE = `<!doctype html>
<style>a, svg { display: block; margin: 4px; font-size: 20px; width: 300px; }</style>
<a id="plain" href="https://velmora.ai/next">plain</a>
<a id="blank" href="https://example.com/blank" target="_blank">blank</a>
<a id="http" href="http://example.com/http">http</a>
<a id="https" href="https://example.com/https">https</a>
<a id="mailto" href="mailto:someone@example.com">mailto</a>
<a id="tel" href="tel:+8612345678">tel</a>
<a id="javascript" href="javascript:void(0)" target="_blank">javascript</a>
<a id="data" href="data:text/plain,hello" target="_blank">data</a>
<a id="cancelled" href="https://example.com/cancelled" target="_blank"
   onclick="event.preventDefault()">cancelled</a>
<a id="empty" href="" target="_blank">empty href</a>
<a href="https://example.com/nested" target="_blank"><span id="nested">nested span</span></a>
<svg height="30"><a href="https://example.com/svg" target="_blank"><text id="svg" x="5" y="20">svg link</text></a></svg>
<div id="shadow-host"></div>
<script>
  document.getElementById("shadow-host").attachShadow({ mode: "open" }).innerHTML =
      '<style>a { display: block; font-size: 20px; width: 300px; }</style>' +
      '<a id="in-shadow" href="https://example.com/shadow" target="_blank">' +
      '<span id="in-shadow-span">shadow link</span></a>';
  window.__clicks = [];
  window.__cancelOnceRecorded = false;
  window.addEventListener("click", (event) => {
    window.__clicks.push({ defaultPrevented: event.defaultPrevented });
    if (window.__cancelOnceRecorded) event.preventDefault();
  });
  // A real middle press arrives as auxclick only.
  window.addEventListener("auxclick", (event) => {
    if (window.__cancelOnceRecorded) event.preventDefault();
  });
</script>`;

const cases = [
  {
    name: 'plain left click without target navigates',
    link: '#plain',
    navigates: 'https://velmora.ai/next'
  },
  {
    name: 'target _blank is cancelled and refused',
    link: '#blank',
    opens: 'https://example.com/blank'
  },
  ...['http', 'https', 'mailto', 'tel'].flatMap((scheme) => {
    const url = {
      http: 'http://example.com/http',
      https: 'https://example.com/https',
      mailto: 'mailto:someone@example.com',
      tel: 'tel:+8612345678',
    }[scheme];
    return [
      {name: `Ctrl-click on ${scheme}`, link: `#${scheme}`, modifiers: ['Control'], opens: url},
      {name: `Shift-click on ${scheme}`, link: `#${scheme}`, modifiers: ['Shift'], opens: url},
    ];
  }),
  {name: 'middle click is never intercepted', link: '#blank', button: 'middle'},
  {name: 'Alt-click is never intercepted', link: '#blank', modifiers: ['Alt']},
  {name: 'Meta-click is never intercepted', link: '#blank', modifiers: ['Meta']},
  {name: 'Ctrl+Alt-click is never intercepted', link: '#https', modifiers: ['Control', 'Alt']},
  {name: 'javascript URL on _blank is left alone', link: '#javascript'},
  {name: 'data URL on _blank is left alone', link: '#data'},
  {name: 'click already cancelled by the page is left alone', link: '#cancelled'},
  {name: 'empty href is left alone', link: '#empty'},
  {
    name: 'element nested in a link counts as the link',
    link: '#nested',
    opens: 'https://example.com/nested'
  },
  {
    name: 'link inside an open shadow root',
    link: '#in-shadow',
    opens: 'https://example.com/shadow'
  },
  {
    name: 'element nested in a link inside an open shadow root',
    link: '#in-shadow-span',
    opens: 'https://example.com/shadow'
  },
  // Chromium sends a real middle press as auxclick, which the interceptor
  // never sees; a page can still dispatch a click with that button itself.
  {name: 'synthetic click with button 1 is never intercepted', link: '#blank', synthetic: 1},
  {name: 'synthetic click with button 2 is never intercepted', link: '#blank', synthetic: 2},
  {
    name: 'synthetic click with button 0 is intercepted like a real one',
    link: '#blank',
    synthetic: 0,
    opens: 'https://example.com/blank'
  },
  {name: 'SVG link on _blank is left alone', link: '#svg'},
  {
    name: 'Ctrl-click on an SVG link fails before cancelling and the click proceeds',
    link: '#svg',
    modifiers: ['Control'],
    svg: true,
  },
];

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

for (const form of FORMS) describe(`link interceptor (${form.name} form)`, () => {
  let harness;
  let page;

  before(async () => {
    harness = await Harness.start(form.args);
    page = await BridgePage.open(browser, harness, {
      site: {'/links': LINKS_PAGE, '/next': '<!doctype html><p>next page</p>'},
    });
  });

  after(async () => {
    await page?.close();
    await harness?.stop();
  });

  for (const c of cases) {
    test(c.name, async () => {
      await page.goto('/links');
      await page.page.evaluate(
          (cancel) => (window.__cancelOnceRecorded = cancel), !c.opens && !c.navigates);
      const popups = [];
      const onPopup = (popup) => popups.push(popup);
      browser.context.on('page', onPopup);
      const requestsBefore = page.callsOf(OPEN_URL).length;
      const errorsBefore = page.pageErrors.length;
      try {
        if (c.synthetic !== undefined) {
          await page.page.locator(c.link).evaluate((link, button) => {
            link.dispatchEvent(
                new MouseEvent('click', {bubbles: true, cancelable: true, composed: true, button}));
          }, c.synthetic);
        } else {
          await page.page.click(c.link, {button: c.button || 'left', modifiers: c.modifiers || []});
        }

        if (c.navigates) {
          await page.page.waitForURL(c.navigates);
          assert.equal(page.callsOf(OPEN_URL).length, requestsBefore);
          return;
        }
        if (c.opens) {
          const rejections = await eventually(
              () => page.page.evaluate(
                  () => window.__velmoraTest.rejections.length > 0 &&
                      window.__velmoraTest.rejections),
          );
          assert.deepEqual(rejections, [REFUSAL]);
          const posts = page.callsOf(OPEN_URL).slice(requestsBefore);
          assert.equal(posts.length, 1);
          assert.equal(posts[0].road, form.channelInChromium ? 'channel' : 'message');
          assert.deepEqual(posts[0].payload, {url: c.opens});
          assert.deepEqual(
              await page.page.evaluate(() => window.__clicks), [{defaultPrevented: true}]);
          await sleep(100);
          assert.equal(page.page.url(), 'https://velmora.ai/links');
          assert.equal(popups.length, 0, 'no new window');
          return;
        }
        // Left alone: no request, and the click (if the engine fired one)
        // reached the page with its default action.
        await sleep(250);
        assert.equal(page.callsOf(OPEN_URL).length, requestsBefore);
        const clicks = page.page.url() === 'https://velmora.ai/links' ?
            await page.page.evaluate(() => window.__clicks) :
            [];
        const expectPrevented = c.link === '#cancelled';
        for (const click of clicks) assert.equal(click.defaultPrevented, expectPrevented);
        if (c.synthetic !== undefined) {
          // The page's own listener saw the click, and nothing cancelled it.
          assert.deepEqual(clicks, [{defaultPrevented: false}]);
        }
        if (c.svg) {
          await eventually(() => page.pageErrors.length > errorsBefore);
          assert.match(String(page.pageErrors.at(-1)), /URL/);
          assert.deepEqual(clicks, [{defaultPrevented: false}]);
        }
      } finally {
        browser.context.off('page', onPopup);
        await Promise.all(popups.map((popup) => popup.close()));
      }
    });
  }
});
