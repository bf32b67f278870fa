// invoke() and the request channel, in Debian's Chromium against the shell's
// real handlers. The request channel's suites run in the Windows form, whose
// channel Chromium can carry; what does not depend on the channel runs in
// both forms, and the Linux form's own road (see support/forms.mjs) has a
// suite of its own.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {BridgePage, eventually, launchChromium, sleep} from './support/browser.mjs';
import {FORMS} from './support/forms.mjs';
import {Harness} from './support/harness.mjs';

const BRIDGE = '__VELMORA__';
const SITE_PAGES = {
  '/': '<!doctype html><title>Velmora</title><p>service page</p>'
};

let browser;
// The Windows form's shell side, for the suites that need the channel.
let harness;
// Every form's, by name.
const harnesses = {};

before(async () => {
  for (const form of FORMS) harnesses[form.name] = await Harness.start(form.args);
  harness = harnesses.windows;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  for (const each of Object.values(harnesses)) await each.stop();
});

async function openPage(options = {}) {
  const page = await BridgePage.open(
      browser, options.harness || harness, {site: SITE_PAGES, ...options});
  await page.goto(options.at || '/');
  return page;
}

// Runs invoke in the page and reports how its promise settled.
function settle(page, cmd, payload, options) {
  return page.page.evaluate(
      ([bridge, cmd, payload, options]) => window[bridge]
                                               .invoke(cmd, payload, options)
                                               .then(
                                                   (value) => ({resolved: value}),
                                                   (reason) => ({rejected: reason}),
                                                   ),
      [BRIDGE, cmd, payload, options],
  );
}

describe('refusals', () => {
  const cases = [
    {
      name: 'plug-in command from the remote site',
      at: '/',
      cmd: 'plugin:opener|open_url',
      payload: {url: 'https://example.com/'},
      refusal: 'Command plugin:opener|open_url not allowed by ACL',
    },
    {
      name: 'application command from the remote site',
      at: '/',
      cmd: 'read_settings',
      refusal: 'Command read_settings not allowed by ACL',
    },
    {
      name: 'plug-in command from the boot page',
      at: 'app',
      cmd: 'plugin:opener|open_url',
      payload: {url: 'https://example.com/'},
      refusal: 'Command plugin:opener|open_url not allowed by ACL',
    },
    {
      name: 'application command from the boot page',
      at: 'app',
      cmd: 'read_settings',
      refusal: 'Command read_settings not found',
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const at = c.at === 'app' ? harness.applicationOrigin + '/' : c.at;
      const page = await openPage({at});
      try {
        assert.deepEqual(await settle(page, c.cmd, c.payload), {rejected: c.refusal});
        assert.equal(page.postsFor(c.cmd).length, 1);
        assert.equal(page.postedMessages.length, 0);
      } finally {
        await page.close();
      }
    });
  }

  test('every channel preflight is answered by the shell\'s own handler', async () => {
    const page = await openPage();
    try {
      // A fresh command name: Chromium caches preflight answers per URL.
      const cmd = `preflight_probe_${Date.now()}`;
      await settle(page, cmd);
      const url = `http://ipc.localhost/${cmd}`;
      const preflights =
          page.channelRequests.filter((r) => r.method === 'OPTIONS' && r.url === url);
      assert.ok(preflights.length >= 1, 'the POST carries bridge headers, so it is preflighted');
    } finally {
      await page.close();
    }
  });
});

describe('calls made before the dispatcher exists', () => {
  // Installed ahead of the bridge's scripts, which keep a bridge object they
  // find. Up to the dispatcher the scripts see one object; from then on (the
  // invoke script and the page) a second one, which lacks `ipc` until the
  // test copies it over. The channel requests' order is recorded at fetch().
  const LATE_IPC = `
    (() => {
      const early = { plugins: {} };
      const late = { plugins: {} };
      Object.defineProperty(window, "${BRIDGE}", { get: () => ("ipc" in early ? late : early) });
      window.__velmoraTest_releaseIpc = () => {
        for (const name of ["convertFileSrc", "runCallback", "transformCallback", "unregisterCallback", "callbacks"]) {
          Object.defineProperty(early, name, { value: late[name] });
        }
        Object.defineProperty(late, "ipc", { value: early.ipc });
      };
      const sent = (window.__velmoraTest_sent = []);
      const realFetch = window.fetch;
      window.fetch = (url, init) => {
        sent.push(decodeURIComponent(new URL(url).pathname.slice(1)));
        return realFetch(url, init);
      };
    })();
  `;

  test('are queued and sent once it exists, in call order', async () => {
    const page = await openPage({preScripts: [LATE_IPC]});
    try {
      await page.page.evaluate((bridge) => {
        const outcomes = (window.__velmoraTest.outcomes = []);
        const circular = {};
        circular.self = circular;
        for (const [cmd, payload] of [
                 ['first'], ['unserialisable', circular], ['second'], ['third']]) {
          window[bridge].invoke(cmd, payload).catch((reason) => outcomes.push(String(reason)));
        }
      }, BRIDGE);
      await sleep(200);
      assert.deepEqual(await page.page.evaluate(() => window.__velmoraTest_sent), []);
      assert.equal(page.channelRequests.length, 0);

      await page.page.evaluate((bridge) => {
        window.__velmoraTest_releaseIpc();
        // Made after ipc appears but before the queue drains: still last.
        window[bridge].invoke('fourth').catch((r) => window.__velmoraTest.outcomes.push(r));
      }, BRIDGE);
      const outcomes = await eventually(
          () => page.page.evaluate(
              () => window.__velmoraTest.outcomes.length === 5 && window.__velmoraTest.outcomes,
              ),
      );
      assert.deepEqual(await page.page.evaluate(() => window.__velmoraTest_sent), [
        'first',
        'second',
        'third',
        'fourth',
      ]);
      const refusals = ['first', 'second', 'third', 'fourth'].map(
          (c) => `Command ${c} not allowed by ACL`,
      );
      assert.deepEqual(outcomes.filter((o) => o.startsWith('Command')).sort(), refusals.sort());
      assert.equal(outcomes.filter((o) => o.startsWith('TypeError')).length, 1);
    } finally {
      await page.close();
    }
  });
});

describe('message encoder', () => {
  const HOOK = '__VELMORA_TO_IPC__';
  const cases = [
    {
      name: 'ArrayBuffer',
      payload: 'new Uint8Array([1, 2, 255]).buffer',
      type: 'application/octet-stream',
      body: Buffer.from([1, 2, 255]),
    },
    {
      name: 'Uint8Array',
      payload: 'new Uint8Array([0, 128, 7])',
      type: 'application/octet-stream',
      body: Buffer.from([0, 128, 7]),
    },
    {
      name: 'other typed array',
      payload: 'new Uint16Array([0x0102])',
      type: 'application/octet-stream',
      body: Buffer.from([2, 1]),
    },
    {
      name: 'DataView',
      payload: 'new DataView(new Uint8Array([9, 8, 7, 6]).buffer, 1, 2)',
      type: 'application/octet-stream',
      body: Buffer.from([8, 7]),
    },
    {
      // fetch() sends an array body as its text form.
      name: 'array',
      payload: '[1, 2, 3]',
      type: 'application/octet-stream',
      body: Buffer.from('1,2,3'),
    },
    {
      name: 'default payload',
      payload: 'undefined',
      type: 'application/json',
      json: {},
    },
    {
      name: 'Map becomes an object',
      payload: '({ m: new Map([[\'a\', 1], [\'b\', new Map([[\'c\', true]])]]) })',
      type: 'application/json',
      json: {m: {a: 1, b: {c: true}}},
    },
    {
      name: 'byte arrays become arrays of numbers',
      payload: '({ bytes: new Uint8Array([1, 2]), buffer: new Uint8Array([3]).buffer })',
      type: 'application/json',
      json: {bytes: [1, 2], buffer: [3]},
    },
    {
      name: 'serialisation hook is honoured',
      payload: `({ a: { ${HOOK}: () => ({ custom: [1] }), hidden: 1 }, b: 2 })`,
      type: 'application/json',
      json: {a: {custom: [1]}, b: 2},
    },
    {
      name: 'plain values',
      payload: `({ s: "\\u2028\\"</script>", n: null, x: [1, "2"] })`,
      type: 'application/json',
      json: {s: '\u2028"</script>', n: null, x: [1, '2']},
    },
  ];

  let page;
  before(async () => {
    page = await openPage();
  });
  after(async () => {
    await page.close();
  });

  for (const [index, c] of cases.entries()) {
    test(c.name, async () => {
      const cmd = `encode_${index}`;
      const outcome = await page.page.evaluate(
          ([bridge, cmd, source]) => window[bridge]
                                         .invoke(cmd, eval(source))
                                         .then(
                                             () => 'resolved',
                                             (reason) => reason,
                                             ),
          [BRIDGE, cmd, c.payload],
      );
      assert.equal(outcome, `Command ${cmd} not allowed by ACL`);
      const [request] = page.postsFor(cmd);
      assert.equal(request.headers['content-type'], c.type);
      if (c.body) assert.deepEqual(request.body, c.body);
      if (c.json) assert.deepEqual(JSON.parse(request.body.toString()), c.json);
    });
  }
});

describe('request headers', () => {
  test('caller headers go out, the bridge\'s own headers keep the bridge\'s values', async () => {
    const page = await openPage();
    try {
      const outcome = await settle(
          page,
          'with_headers',
          {a: 1},
          {
            headers: {
              'X-Velmora-Test': 'kept',
              'content-type': 'text/plain',
              'velmora-callback': '5',
              'Velmora-Error': '6',
              'velmora-invoke-key': 'forged',
            },
          },
      );
      // The real key went out: the shell answered with its refusal rather
      // than staying silent.
      assert.deepEqual(outcome, {rejected: 'Command with_headers not allowed by ACL'});
      const [request] = page.postsFor('with_headers');
      assert.equal(request.headers['x-velmora-test'], 'kept');
      assert.equal(request.headers['content-type'], 'application/json');
      assert.equal(request.headers['velmora-invoke-key'], harness.invokeKey);
      assert.match(request.headers['velmora-callback'], /^\d+$/);
      assert.match(request.headers['velmora-error'], /^\d+$/);
      assert.notEqual(request.headers['velmora-callback'], '5');
      assert.notEqual(request.headers['velmora-error'], '6');
    } finally {
      await page.close();
    }
  });
});

// Every answer of the shell carries these, so cross-origin pages can read it.
const CORS = [
  ['Access-Control-Allow-Origin', '*'],
  ['Access-Control-Expose-Headers', 'Velmora-Response'],
];

describe('channel failures', () => {
  // The two ways the channel fails: the request itself is refused (a blocked
  // scheme), or an answer arrives whose body cannot be read.
  const triggers = [
    {
      name: 'a refused request',
      fail: (page) => (page.blockChannel = true),
      // Only the preflight was tried, and refused.
      firstCallRequests: 1,
    },
    {
      name: 'an answer whose body cannot be read',
      fail: (page) => (page.channelOverride = () => ({
                         status: 200,
                         headers: [
                           ...CORS,
                           ['Content-Type', 'application/json'],
                           ['Velmora-Response', 'ok'],
                         ],
                         body: Buffer.from('{"cut off'),
                       })),
      // The preflight, answered by the shell, and the POST.
      firstCallRequests: 2,
    },
  ];

  for (const trigger of triggers) {
    test(
        `${trigger.name}: warns once, then posted messages for the rest of the document`,
        async () => {
          const page = await openPage();
          trigger.fail(page);
          try {
            const first = await settle(page, 'first_blocked', {n: 1}, {headers: {'X-A': 'b'}});
            const second = await settle(page, 'second_blocked', {n: 2});
            assert.deepEqual(first, {rejected: 'Command first_blocked not allowed by ACL'});
            assert.deepEqual(second, {rejected: 'Command second_blocked not allowed by ACL'});

            const channelWarnings = () =>
                page.consoleOf('warning').filter((t) => t.includes('request channel failed'));
            await eventually(() => channelWarnings().length > 0);
            await sleep(200);
            assert.equal(channelWarnings().length, 1);
            // The failed call was tried on the channel once; the later one
            // never was.
            assert.equal(page.requestsFor('first_blocked').length, trigger.firstCallRequests);
            assert.equal(page.requestsFor('second_blocked').length, 0);

            const posted = page.postedMessages.map((m) => JSON.parse(m.text));
            assert.deepEqual(
                posted.map(
                    (m) => [m.cmd, m.options.customProtocolIpcBlocked, m.__VELMORA_INVOKE_KEY__]),
                [
                  ['first_blocked', true, harness.invokeKey],
                  ['second_blocked', true, harness.invokeKey],
                ],
            );
            assert.deepEqual(posted[0].options.headers, {'X-A': 'b'});
            assert.deepEqual(posted[0].payload, {n: 1});
            assert.equal(page.postedMessages[0].url, 'https://velmora.ai/');
          } finally {
            await page.close();
          }
        });
  }

  // Arrays travel over the channel as raw bytes, but the message path encodes
  // the whole message as JSON, which these payloads defeat. The call must
  // reject, whether it is the one that found the channel failing (sent again
  // from the failure handler) or a later one.
  const unencodable = [
    {name: 'a BigInt in an array', payload: '[1n]', reason: /BigInt/},
    {
      name: 'a cycle inside an array',
      payload: '(() => { const o = {}; o.self = o; return [o]; })()',
      reason: /circular/,
    },
  ];
  for (const trigger of triggers) {
    for (const c of unencodable) {
      for (const when of ['the failing call', 'a later call']) {
        test(`${trigger.name}: ${c.name} rejects as ${when}`, async () => {
          const page = await openPage();
          trigger.fail(page);
          try {
            if (when === 'a later call') {
              assert.deepEqual(
                  await settle(page, 'switch_to_messages'),
                  {rejected: 'Command switch_to_messages not allowed by ACL'});
            }
            const outcome = await page.page.evaluate(
                ([bridge, source]) => Promise.race([
                  window[bridge]
                      .invoke('unencodable', eval(source))
                      .then(() => 'resolved', (reason) => `rejected: ${reason}`),
                  new Promise((resolve) => setTimeout(() => resolve('pending'), 10000)),
                ]),
                [BRIDGE, c.payload],
            );
            assert.match(outcome, /^rejected: TypeError/);
            assert.match(outcome, c.reason);
            // Nothing was posted for it, and the page still gets its answers.
            assert.ok(!page.postedMessages.some((m) => m.text.includes('unencodable')));
            assert.deepEqual(
                await settle(page, 'still_answered'),
                {rejected: 'Command still_answered not allowed by ACL'});
          } finally {
            await page.close();
          }
        });
      }
    }
  }
});

describe('answers that are not successes', () => {
  const cases = [
    {
      name: 'plain-text 500',
      answer: {status: 500, headers: [['Content-Type', 'text/plain']], body: 'boom'},
      outcome: {rejected: 'boom'},
    },
    {
      name: 'JSON without the response-status header',
      answer: {status: 200, headers: [['Content-Type', 'application/json']], body: '"quiet"'},
      outcome: {rejected: 'quiet'},
    },
    {
      name: 'JSON with response status error',
      answer: {
        status: 200,
        headers: [
          ['Content-Type', 'application/json'],
          ['Velmora-Response', 'error'],
        ],
        body: '{"why":1}',
      },
      outcome: {rejected: {why: 1}},
    },
    {
      name: 'status ok with a repeated JSON content type resolves',
      answer: {
        status: 200,
        headers: [
          ['Content-Type', 'application/json, application/json'],
          ['Velmora-Response', 'ok'],
        ],
        body: '[1,2]',
      },
      outcome: {resolved: [1, 2]},
    },
    {
      name: 'status ok with bytes resolves to an ArrayBuffer',
      answer: {
        status: 200,
        headers: [
          ['Content-Type', 'application/octet-stream'],
          ['Velmora-Response', 'ok'],
        ],
        body: '\x01\x02',
      },
      outcome: {resolved: 'ArrayBuffer:1,2'},
    },
  ];

  let page;
  before(async () => {
    page = await openPage();
  });
  after(async () => {
    await page.close();
  });

  for (const c of cases) {
    test(c.name, async () => {
      page.channelOverride = () => ({
        status: c.answer.status,
        headers: [...CORS, ...c.answer.headers],
        body: Buffer.from(c.answer.body, 'latin1'),
      });
      try {
        const outcome = await page.page.evaluate(
            (bridge) => window[bridge]
                            .invoke('answered_by_test')
                            .then(
                                (value) => ({
                                  resolved: value instanceof ArrayBuffer ?
                                      'ArrayBuffer:' + new Uint8Array(value).join(',') :
                                      value,
                                }),
                                (reason) => ({rejected: reason}),
                                ),
            BRIDGE,
        );
        assert.deepEqual(outcome, c.outcome);
      } finally {
        page.channelOverride = null;
      }
    });
  }

  test('the shell\'s own plain-text 500 goes to the failure callback', async () => {
    const gone = await openPage();
    gone.webviewGone = true;
    try {
      assert.deepEqual(await settle(gone, 'any_command'), {
        rejected: 'failed to acquire webview reference',
      });
    } finally {
      await gone.close();
    }
  });

  test(
      'a malformed posted message gives one console error and leaves the call pending',
      async () => {
        const blocked = await openPage();
        blocked.blockChannel = true;
        try {
          await settle(blocked, 'switch_to_messages');
          const before = blocked.consoleOf('error').length;
          // A command name that is not a string cannot be parsed by the shell.
          await blocked.page.evaluate((bridge) => {
            window.__velmoraTest.pending = 'pending';
            window[bridge].invoke(42).then(
                () => (window.__velmoraTest.pending = 'resolved'),
                () => (window.__velmoraTest.pending = 'rejected'),
            );
          }, BRIDGE);
          await eventually(() => blocked.consoleOf('error').length > before);
          await sleep(300);
          assert.equal(blocked.consoleOf('error').length, before + 1);
          assert.equal(await blocked.page.evaluate(() => window.__velmoraTest.pending), 'pending');
        } finally {
          await blocked.close();
        }
      });

  test('runCallback with an unknown id writes a warning', async () => {
    await page.page.evaluate((bridge) => window[bridge].runCallback(123456789, 'late'), BRIDGE);
    await eventually(
        () => page.consoleOf('warning').some(
            (t) => t.includes('callback id 123456789 was not found')),
    );
  });
});

for (const form of FORMS) describe(`hostile values through the message path (${form.name} form)`, () => {
  const commands = [
    ['quotes', `say "hi" and 'bye'`],
    ['backslashes', 'C:\\path\\to\\\\share\\'],
    ['line separators', 'a\u2028b\u2029c'],
    ['script end tag', '</script><script>alert(1)</script>'],
    ['control characters', 'tab\there\nnewline\u0000nul'],
    ['non-ASCII', '连接 VelmoraAI… 🚀'],
    ['over 10240 bytes', 'x'.repeat(6000) + 'é'.repeat(3000) + '\u2028</script>'],
  ];

  let page;
  before(async () => {
    page = await openPage({harness: harnesses[form.name]});
    page.blockChannel = true;
    await settle(page, 'switch_to_messages');
  });
  after(async () => {
    await page.close();
  });

  for (const [name, cmd] of commands) {
    test(name, async () => {
      const count = page.postedMessages.length;
      assert.deepEqual(await settle(page, cmd), {rejected: `Command ${cmd} not allowed by ACL`});
      assert.equal(page.postedMessages.length, count + 1);
    });
  }
});

// The values each form fills into the scripts.
const FORM_VALUES = {
  windows: {
    path: {sep: '\\', delimiter: ';'},
    fileSources: [
      'http://asset.localhost/C%3A%5CUsers%5Ca%20b%5Cx.png',
      'http://ipc.localhost/plugin%3Aopener%7Copen_url',
    ],
  },
  linux: {
    path: {sep: '/', delimiter: ':'},
    fileSources: [
      'asset://localhost/C%3A%5CUsers%5Ca%20b%5Cx.png',
      'ipc://localhost/plugin%3Aopener%7Copen_url',
    ],
  },
};

for (const form of FORMS) describe(`bridge object (${form.name} form)`, () => {
  let page;
  let formHarness;
  before(async () => {
    formHarness = harnesses[form.name];
    page = await openPage({harness: formHarness});
  });
  after(async () => {
    await page.close();
  });

  const cases = [
    ['marker', () => window.__VELMORA_SHELL__ === true, true],
    [
      'marker cannot be overwritten',
      () => {
        window.__VELMORA_SHELL__ = false;
        return window.__VELMORA_SHELL__;
      },
      true,
    ],
    [
      'metadata', () => window.__VELMORA__.metadata, {
        currentWindow: {label: 'main'},
        currentWebview: {label: 'main'},
      }
    ],
    ['pattern', () => window.__VELMORA__.__VELMORA_PATTERN__, {pattern: 'brownfield'}],
    ['pattern is frozen', () => Object.isFrozen(window.__VELMORA__.__VELMORA_PATTERN__), true],
    ['path constants', () => window.__VELMORA__.plugins.path, FORM_VALUES[form.name].path],
    [
      'convertFileSrc',
      () =>
          [window.__VELMORA__.convertFileSrc('C:\\Users\\a b\\x.png'),
           window.__VELMORA__.convertFileSrc('plugin:opener|open_url', 'ipc'),
  ],
      FORM_VALUES[form.name].fileSources,
    ],
    ['ipc object is frozen', () => Object.isFrozen(window.ipc), true],
    ['no prototype freeze', () => Object.isFrozen(Object.prototype), false],
    [
      'the invoke key is not exposed as a property',
      () => [window, window.__VELMORA__]
                .flatMap((o) => Object.getOwnPropertyNames(o).map((n) => [n, o[n]]))
                .filter(([, v]) => typeof v === 'string')
                .flat()
                .join('\n'),
      null,
    ],
  ];
  for (const [name, probe, expected] of cases) {
    test(name, async () => {
      const value = await page.page.evaluate(probe);
      if (expected === null) {
        assert.ok(!value.includes(formHarness.invokeKey));
      } else {
        assert.deepEqual(value, expected);
      }
    });
  }

  test(
      'shell events reach the listeners named by id, and removed listeners are dropped',
      async () => {
        const result = await page.page.evaluate(() => {
          const bridge = window.__VELMORA__;
          const seen = [];
          const handlerId = bridge.transformCallback((event) => seen.push({...event}));
          window.__internal_unstable_listeners_object_id__ = {resized: {3: {handlerId}}};
          window.__internal_unstable_listeners_function_id__(
              {event: 'resized', payload: 1}, [3, 9]);
          const registeredBefore = bridge.callbacks.has(handlerId);
          window.__VELMORA_EVENT_INTERNALS__.unregisterListener('resized', 3);
          window.__VELMORA_EVENT_INTERNALS__.unregisterListener('resized', 9);
          window.__VELMORA_EVENT_INTERNALS__.unregisterListener('moved', 1);
          return {seen, registeredBefore, registeredAfter: bridge.callbacks.has(handlerId)};
        });
        assert.deepEqual(result, {
          seen: [{event: 'resized', payload: 1, id: 3}],
          registeredBefore: true,
          registeredAfter: false,
        });
      });

  test('one-shot callbacks drop themselves; the pair of a call goes together', async () => {
    const result = await page.page.evaluate(async () => {
      const bridge = window.__VELMORA__;
      const once = bridge.transformCallback(() => {}, true);
      const kept = bridge.transformCallback(() => {});
      bridge.runCallback(once, 1);
      bridge.runCallback(kept, 1);
      const state = [bridge.callbacks.has(once), bridge.callbacks.has(kept)];
      bridge.unregisterCallback(kept);
      const sizeBefore = bridge.callbacks.size;
      await bridge.invoke('pair_cleanup').catch(() => {});
      return {state, leftOver: bridge.callbacks.size - sizeBefore};
    });
    assert.deepEqual(result, {state: [false, true], leftOver: 0});
  });
});

// The Linux form's page scripts in Chromium: the channel is tried at its
// native URL, which Chromium refuses before making a request, and the
// document goes on over posted messages through WebKit's message handler.
describe('Linux form: channel at ipc://localhost, then posted messages', () => {
  test('the first call tries the native channel URL once; every call is posted', async () => {
    const linux = harnesses.linux;
    const page = await openPage({harness: linux});
    try {
      const first = await settle(
          page, 'plugin:opener|open_url', {url: 'https://example.com/'}, {headers: {'X-A': 'b'}});
      const second = await settle(page, 'read_settings', {n: 2});
      assert.deepEqual(first, {rejected: 'Command plugin:opener|open_url not allowed by ACL'});
      assert.deepEqual(second, {rejected: 'Command read_settings not allowed by ACL'});

      const refused = await eventually(() => page.unsupportedSchemeErrors().length > 0 &&
                                           page.unsupportedSchemeErrors());
      assert.equal(refused.length, 1);
      assert.ok(
          refused[0].includes(`cannot load ${page.channelUrl('plugin:opener|open_url')}.`),
          refused[0]);
      assert.equal(page.channelUrl('plugin:opener|open_url'),
                   'ipc://localhost/plugin%3Aopener%7Copen_url');
      // Nothing reached the network layer.
      assert.equal(page.channelRequests.length, 0);
      const warnings =
          page.consoleOf('warning').filter((t) => t.includes('request channel failed'));
      assert.equal(warnings.length, 1);

      const posted = page.postedMessages.map((m) => JSON.parse(m.text));
      assert.deepEqual(
          posted.map((m) => [m.cmd, m.options.customProtocolIpcBlocked, m.__VELMORA_INVOKE_KEY__]),
          [
            ['plugin:opener|open_url', true, linux.invokeKey],
            ['read_settings', true, linux.invokeKey],
          ],
      );
      assert.deepEqual(posted[0].options.headers, {'X-A': 'b'});
      assert.deepEqual(posted[0].payload, {url: 'https://example.com/'});
      assert.deepEqual(posted[1].payload, {n: 2});
      assert.ok(page.postedMessages.every((m) => m.url === 'https://velmora.ai/'));
    } finally {
      await page.close();
    }
  });

  test('each new document tries the channel again', async () => {
    const page = await openPage({harness: harnesses.linux});
    try {
      await settle(page, 'before_reload');
      await page.goto('/');
      await settle(page, 'after_reload');
      const refused = await eventually(() => page.unsupportedSchemeErrors().length === 2 &&
                                           page.unsupportedSchemeErrors());
      assert.ok(refused[1].includes(`cannot load ${page.channelUrl('after_reload')}.`));
      assert.deepEqual(
          page.postedMessages.map((m) => JSON.parse(m.text).cmd), ['before_reload', 'after_reload']);
    } finally {
      await page.close();
    }
  });
});

describe('requests the shell does not answer', () => {
  test('a wrong invoke key gets only the standard-error line', async () => {
    const page = await openPage();
    try {
      const linesBefore = harness.stderrLines.length;
      const outcome = await page.page.evaluate(async () => {
        const request = fetch('http://ipc.localhost/wrong_key', {
                          method: 'POST',
                          body: '{}',
                          headers: {
                            'Content-Type': 'application/json',
                            'Velmora-Callback': '1',
                            'Velmora-Error': '2',
                            'Velmora-Invoke-Key': 'not-the-key',
                          },
                        }).then(() => 'answered', () => 'failed');
        return Promise.race([request, new Promise((r) => setTimeout(() => r('no answer'), 500))]);
      });
      assert.equal(outcome, 'no answer');
      await eventually(() => harness.stderrLines.length > linesBefore);
      assert.match(harness.stderrLines.at(-1), /not-the-key/);
      assert.ok(!harness.stderrLines.at(-1).includes(harness.invokeKey));
    } finally {
      await page.close();
    }
  });
});

describe('application origin', () => {
  // Requests reach the shell's handler as the host hands them over
  // (velmora://localhost/...), so the path asked for decides the type.
  const cases = [
    {path: '/x.svg', type: 'image/svg+xml'},
    {path: '/icons/logo.svg?v=2#top', type: 'image/svg+xml'},
    {path: '/no/such/page.css', type: 'text/html'},
  ];
  let page;
  before(async () => {
    page = await openPage({at: harness.applicationOrigin + '/'});
  });
  after(async () => {
    await page.close();
  });

  for (const c of cases) {
    test(`${c.path} is answered as ${c.type}`, async () => {
      const answer = await page.page.evaluate(async (path) => {
        const response = await fetch(path);
        return {
          status: response.status,
          type: response.headers.get('Content-Type'),
          allowOrigin: response.headers.get('Access-Control-Allow-Origin'),
        };
      }, c.path);
      assert.deepEqual(answer, {status: 200, type: c.type, allowOrigin: 'https://velmora.ai'});
    });
  }
});

describe('web view serving custom schemes over https', () => {
  let httpsHarness;
  before(async () => {
    httpsHarness = await Harness.start(['--use-https']);
  });
  after(async () => {
    await httpsHarness?.stop();
  });

  const cases = [
    {name: 'remote page', at: () => '/', refusal: 'Command read_settings not allowed by ACL'},
    {
      name: 'boot page',
      at: () => httpsHarness.applicationOrigin + '/',
      refusal: 'Command read_settings not found',
    },
  ];
  for (const c of cases) {
    test(`the channel is https://ipc.localhost (${c.name})`, async () => {
      const page = await BridgePage.open(browser, httpsHarness, {site: SITE_PAGES});
      try {
        await page.goto(c.at());
        assert.deepEqual(await settle(page, 'read_settings'), {rejected: c.refusal});
        const posts = page.channelRequests.filter((r) => r.method === 'POST');
        assert.deepEqual(
            posts.map((r) => r.url),
            ['https://ipc.localhost/read_settings'],
        );
      } finally {
        await page.close();
      }
    });
  }
});
