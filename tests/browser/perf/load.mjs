// On-demand comparison (not a test): the load scenario page of the real
// client's system tests (dev-runtimes/chromium/tests/scenarios/load.html),
// here in Chromium alone against the bridge harness, so that its calls per
// second can be set beside the same page in the real client under Wine.
// Prints the page's report (its checks and figures) as one JSON line.
//
// usage: ORVIX_BUILD_DIR=build/linux node tests/browser/perf/load.mjs [query]
//   query: the page's counts, e.g. "sequential=10000&together=1000&fetches=1000"
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {BridgePage, launchChromium} from '../support/browser.mjs';
import {Harness} from '../support/harness.mjs';

const scenarios = path.join(path.dirname(fileURLToPath(import.meta.url)),
                            '../../../dev-runtimes/chromium/tests/scenarios');
const query = process.argv[2] || 'sequential=10000&together=1000&fetches=1000';

const harness = await Harness.start();
const browser = await launchChromium();
try {
  // The page's reports are POSTs to the site; answered with an empty page,
  // their bodies are read here.
  const page = await BridgePage.open(browser, harness, {
    site: {
      '/': '<p>done</p>',
      '/s/load.html': readFileSync(path.join(scenarios, 'load.html'), 'utf8'),
      '/s/scenario.js': readFileSync(path.join(scenarios, 'scenario.js'), 'utf8'),
      '/report/load-first-thousand': '',
      '/report/load-sequential': '',
      '/report/load': '',
    },
  });
  const report = page.page.waitForRequest((r) => r.url().endsWith('/report/load'),
                                          {timeout: 30 * 60 * 1000});
  await page.goto(`/s/load.html?${query}&back=0`);
  console.log((await report).postData());
  await page.close();
} finally {
  await browser.close();
  await harness.stop();
}
