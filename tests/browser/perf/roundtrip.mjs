// On-demand comparison (not a test): an invoke() round trip to its refusal
// through the real handler, against a bare fetch() of the same request
// channel answered through the same interception and harness. The two are
// interleaved so that drift hits both alike; the figure is the ratio of the
// medians. Goal: at most 1.3.
//
// usage: ORVIX_BUILD_DIR=build/linux node tests/browser/perf/roundtrip.mjs [calls]
import {BridgePage, launchChromium} from '../support/browser.mjs';
import {Harness} from '../support/harness.mjs';

const calls = Number(process.argv[2] || 400);
const warmUp = 40;

const harness = await Harness.start();
const browser = await launchChromium();
try {
  const page = await BridgePage.open(browser, harness, {site: {'/': '<p>perf</p>'}});
  await page.goto('/');
  const timings = await page.page.evaluate(
      async ([calls, warmUp]) => {
        const invokeTimes = [];
        const fetchTimes = [];
        for (let i = 0; i < calls + warmUp; i++) {
          let start = performance.now();
          await window.__VELMORA__.invoke('perf_probe').catch(() => {});
          const invokeTime = performance.now() - start;

          start = performance.now();
          // A CORS-simple request: the shell answers it (with its missing-header
          // refusal) without a preflight.
          const response = await fetch('http://ipc.localhost/perf_probe', {
            method: 'POST',
            body: '{}',
          });
          await response.text();
          const fetchTime = performance.now() - start;

          if (i >= warmUp) {
            invokeTimes.push(invokeTime);
            fetchTimes.push(fetchTime);
          }
        }
        return {invokeTimes, fetchTimes};
      },
      [calls, warmUp],
  );
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  const invokeMedian = median(timings.invokeTimes);
  const fetchMedian = median(timings.fetchTimes);
  const ratio = invokeMedian / fetchMedian;
  console.log(`calls: ${calls} each (after ${warmUp} warm-up pairs), interleaved`);
  console.log(`invoke -> refusal median: ${invokeMedian.toFixed(3)} ms`);
  console.log(`bare fetch median:        ${fetchMedian.toFixed(3)} ms`);
  console.log(`ratio: ${ratio.toFixed(2)} (goal <= 1.3) ${ratio <= 1.3 ? 'met' : 'NOT met'}`);
  await page.close();
} finally {
  await browser.close();
  await harness.stop();
}
