// Shared by the scenario pages: checks that the page makes and reports to the
// fixture site, where the test reads them, and the bridge calls they make.
'use strict';

const BRIDGE = '__VELMORA__';
const REFUSAL = (cmd) => `Command ${cmd} not allowed by ACL`;

// Long texts (a 1 MiB command name) are cut in what is reported.
function shown(value) {
  const text = JSON.stringify(value === undefined ? null : value);
  return text.length > 300 ? JSON.parse(JSON.stringify(text.slice(0, 300) + '…')) : value;
}

class Checks {
  constructor() {
    this.checks = [];
    this.figures = {};
  }
  equal(what, want, seen) {
    const ok = JSON.stringify(want) === JSON.stringify(seen);
    this.checks.push({what, ok, want: shown(want), seen: shown(seen)});
    return ok;
  }
  truthy(what, seen) {
    this.checks.push({what, ok: Boolean(seen), want: true, seen: shown(seen)});
  }
}

// How a promise settled, in a form that compares as JSON.
async function settle(promise) {
  try {
    return {resolved: await promise};
  } catch (reason) {
    return {rejected: reason instanceof Error ? `${reason.name}: ${reason.message}` : reason};
  }
}

// A promise that settles within `ms`, or 'pending'.
function within(promise, ms) {
  return Promise.race([settle(promise), sleep(ms).then(() => 'pending')]);
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function invoke(cmd, payload, options) {
  return window[BRIDGE].invoke(cmd, payload, options);
}

// The next normal call after a case: refused as usual, within 30 s.
async function normalCall(checks, after) {
  const cmd = 'plugin:opener|open_url';
  checks.equal(`a normal call after ${after} is refused as usual`, {rejected: REFUSAL(cmd)},
               await within(invoke(cmd, {url: 'https://velmora.ai/after'}), 30000));
}

async function report(name, body) {
  for (let attempt = 0; attempt < 20; attempt++) {
    try {
      const answer = await fetch(`/report/${name}`, {method: 'POST', body: JSON.stringify(body)});
      if (answer.ok) return;
    } catch (e) {
      // the site busy: try again
    }
    await sleep(250);
  }
}

// Runs a scenario: its checks are reported under `name`, then the page goes
// back to the runner for the next one (unless the scenario says otherwise).
async function scenario(name, body, {back = true} = {}) {
  const checks = new Checks();
  try {
    await body(checks);
  } catch (e) {
    checks.checks.push({what: `${name} ran to its end`, ok: false, want: 'no exception',
                        seen: String((e && e.stack) || e)});
  }
  await report(name, {checks: checks.checks, figures: checks.figures});
  if (back) location.replace('/');  // one history entry: see the runner
}
