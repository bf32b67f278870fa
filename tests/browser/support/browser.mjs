// Debian's Chromium with the bridge scripts installed as document-creation
// scripts, pages of the service served from a fake https origin, and every
// request for the request channel and the application origin answered by the
// real shell side through the harness. All interception goes through the
// DevTools Fetch domain, so that CORS preflights reach the real handler too.
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const SITE = 'https://velmora.ai';

export async function launchChromium() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.ORVIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Stand in for the engine's posted-message object of each platform form
// (WebView2's chrome.webview, WebKit's webkit.messageHandlers.ipc): what the
// page posts reaches the test through an exposed binding. Installed before the
// bridge's own scripts, as the engines provide them before any script runs.
const POSTED_MESSAGE_STAND_INS = {
  windows: `
    window.chrome = window.chrome || {};
    window.chrome.webview = {
      postMessage: (message) => window.__velmoraTestPostMessage(message),
    };
  `,
  linux: `
    Object.defineProperty(window, "webkit", { value: { messageHandlers: { ipc: {
      postMessage: (message) => window.__velmoraTestPostMessage(message),
    } } } });
  `,
};

// Test-page observers: console output and unhandled rejections are read back
// from here as well as through the DevTools console events.
const OBSERVERS = `
  window.__velmoraTest = { rejections: [] };
  window.addEventListener("unhandledrejection", (event) => {
    window.__velmoraTest.rejections.push(String(event.reason));
  });
`;

export class BridgePage {
  // options.site: map from path to HTML served under SITE.
  // options.preScripts: extra document-creation scripts run before the bridge's.
  static async open(browser, harness, {site = {}, preScripts = []} = {}) {
    const page = await browser.context.newPage();
    const bridgePage = new BridgePage(page, harness, site);
    await bridgePage.#install(preScripts);
    return bridgePage;
  }

  // Every channel request that reached the interception layer, preflights
  // included: { method, url, headers (lower-case names), body: Buffer }.
  channelRequests = [];
  // Every text posted through window.ipc.postMessage, with the sender's URL.
  postedMessages = [];
  // { type, text } of every console message.
  consoleMessages = [];
  pageErrors = [];
  // Set to make the web view refuse channel requests (as a blocked scheme).
  blockChannel = false;
  // Set to tell the shell that the web view is gone when a request arrives.
  webviewGone = false;
  // Set to (request) => response to answer channel POSTs without the shell;
  // preflights still go to the shell.
  channelOverride = null;

  constructor(page, harness, site) {
    this.page = page;
    this.harness = harness;
    this.site = site;
  }

  async #install(preScripts) {
    const page = this.page;
    page.on('console', (message) => {
      this.consoleMessages.push({type: message.type(), text: message.text()});
    });
    page.on('pageerror', (error) => this.pageErrors.push(error));
    await page.exposeBinding(
        '__velmoraTestPostMessage',
        (source, message) => this.#onPostedMessage(source.frame, message),
    );
    this.cdp = await page.context().newCDPSession(page);
    await this.cdp.send('Page.enable');
    const standIn = POSTED_MESSAGE_STAND_INS[this.harness.platform];
    for (const source of [standIn, OBSERVERS, ...preScripts, ...this.harness.scripts]) {
      await this.cdp.send('Page.addScriptToEvaluateOnNewDocument', {source});
    }
    this.cdp.on(
        'Fetch.requestPaused',
        (event) => this.#onRequest(event).catch((error) => this.pageErrors.push(error)),
    );
    await this.cdp.send('Fetch.enable', {patterns: [{urlPattern: '*', requestStage: 'Request'}]});
  }

  async goto(pagePath) {
    const url = pagePath.startsWith('http') ? pagePath : SITE + pagePath;
    await this.page.goto(url);
  }

  async close() {
    await this.page.close();
  }

  // Posted messages are answered as the shell does it: by evaluating the
  // scripts the message path produced in the sending page.
  async #onPostedMessage(frame, message) {
    if (typeof message !== 'string') {
      return;
    }
    const url = frame.url();
    this.postedMessages.push({text: message, url});
    const scripts = await this.harness.message(message, url);
    for (const expression of scripts) {
      await this.cdp.send('Runtime.evaluate', {expression});
    }
  }

  async #onRequest({requestId, request}) {
    const url = request.url;
    if (url.startsWith(this.harness.channelOrigin + '/')) {
      return this.#answerChannel(requestId, request);
    }
    if (url.startsWith(this.harness.applicationOrigin + '/')) {
      const answer = await this.harness.asset(toHarnessRequest(request));
      return this.#fulfil(requestId, answer);
    }
    if (url.startsWith(SITE + '/')) {
      const html = this.site[new URL(url).pathname];
      if (html !== undefined) {
        return this.#fulfil(requestId, {
          status: 200,
          headers: [['Content-Type', 'text/html; charset=utf-8']],
          body: Buffer.from(html),
        });
      }
      return this.#fulfil(requestId, {status: 404, headers: [], body: Buffer.alloc(0)});
    }
    // Nothing leaves the machine.
    await this.cdp.send('Fetch.failRequest', {requestId, errorReason: 'InternetDisconnected'});
  }

  async #answerChannel(requestId, request) {
    const harnessRequest = toHarnessRequest(request);
    this.channelRequests.push({
      method: request.method,
      url: request.url,
      headers: Object.fromEntries(harnessRequest.headers.map(([n, v]) => [n.toLowerCase(), v])),
      body: harnessRequest.body,
    });
    if (this.blockChannel) {
      return this.cdp.send('Fetch.failRequest', {requestId, errorReason: 'BlockedByClient'});
    }
    if (this.channelOverride && request.method === 'POST') {
      return this.#fulfil(requestId, this.channelOverride(harnessRequest));
    }
    const answer = await this.harness.channel(harnessRequest, {webviewGone: this.webviewGone});
    if (answer === null) {
      return;  // the shell never answers this one; the request stays open
    }
    return this.#fulfil(requestId, answer);
  }

  #fulfil(requestId, {status, headers, body}) {
    return this.cdp.send('Fetch.fulfillRequest', {
      requestId,
      responseCode: status,
      responseHeaders: headers.map(([name, value]) => ({name, value})),
      body: body.toString('base64'),
    });
  }

  // The channel URL the page scripts use for one command name.
  channelUrl(cmd) {
    return `${this.harness.channelOrigin}/${encodeURIComponent(cmd)}`;
  }

  // Channel requests (preflights included) for one command name.
  requestsFor(cmd) {
    const url = this.channelUrl(cmd);
    return this.channelRequests.filter((r) => r.url === url);
  }

  postsFor(cmd) {
    return this.requestsFor(cmd).filter((r) => r.method === 'POST');
  }

  // Every call of one command that reached the shell, by either road: the
  // channel's POSTs and the posted messages, each as { road, payload }.
  callsOf(cmd) {
    const overChannel = this.postsFor(cmd).map((r) => ({
      road: 'channel',
      payload: r.headers['content-type'] === 'application/json' ? JSON.parse(r.body.toString()) :
                                                                  r.body,
    }));
    const overMessages = this.postedMessages.map((m) => JSON.parse(m.text))
                             .filter((m) => m.cmd === cmd)
                             .map((m) => ({road: 'message', payload: m.payload}));
    return [...overChannel, ...overMessages];
  }

  // Chromium's own console error for a fetch of a scheme it does not know,
  // naming the URL the page scripts asked for.
  unsupportedSchemeErrors() {
    return this.consoleOf('error').filter((t) => /^Fetch API cannot load .* URL scheme/.test(t));
  }

  // Console texts of one type, without the engine's own network log lines.
  consoleOf(type) {
    return this.consoleMessages
        .filter((m) => m.type === type && !m.text.startsWith('Failed to load resource'))
        .map((m) => m.text);
  }
}

function toHarnessRequest(request) {
  const body = Buffer.concat(
      (request.postDataEntries || []).map((entry) => Buffer.from(entry.bytes || '', 'base64')),
  );
  return {
    method: request.method,
    url: request.url,
    headers: Object.entries(request.headers),
    body,
  };
}

// Polls `condition` until it holds (or fails after `timeout` ms).
export async function eventually(condition, {timeout = 5000, interval = 20} = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`condition not met within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
