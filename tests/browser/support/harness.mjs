// Client of the native bridge harness (tools/bridge-harness): the shell's real
// request channel, application-origin handler and message path, spoken to in
// JSON lines.
import {spawn} from 'node:child_process';
import {existsSync} from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

export function harnessPath() {
  const buildDir = process.env.ORVIX_BUILD_DIR;
  if (!buildDir) {
    throw new Error('ORVIX_BUILD_DIR must name the native build folder (e.g. build/linux)');
  }
  const program = path.join(buildDir, 'tools', 'bridge-harness', 'velmora-bridge-harness');
  if (!existsSync(program)) {
    throw new Error(`${program} is missing; build the target velmora-bridge-harness first`);
  }
  return program;
}

export class Harness {
  static async start(args = []) {
    const harness = new Harness(spawn(harnessPath(), args, {stdio: ['pipe', 'pipe', 'pipe']}));
    harness.ready = await harness.#nextLine;
    if (harness.ready.type !== 'ready') {
      throw new Error(`harness failed to start: ${JSON.stringify(harness.ready)}`);
    }
    return harness;
  }

  #child;
  #pending = new Map();
  #nextId = 1;
  #nextLine;
  stderrLines = [];

  constructor(child) {
    this.#child = child;
    let firstLine;
    this.#nextLine = new Promise((resolve) => (firstLine = resolve));
    readline.createInterface({input: child.stdout}).on('line', (text) => {
      const line = JSON.parse(text);
      if (firstLine) {
        firstLine(line);
        firstLine = null;
        return;
      }
      const waiter = this.#pending.get(line.id);
      this.#pending.delete(line.id);
      if (waiter) waiter(line);
    });
    readline.createInterface({input: child.stderr}).on('line', (text) => {
      this.stderrLines.push(text);
    });
  }

  get invokeKey() {
    return this.ready.invoke_key;
  }

  get scripts() {
    return this.ready.scripts;
  }

  get applicationOrigin() {
    return this.ready.application_origin;
  }

  // "windows" or "linux": the platform form the scripts are rendered for.
  get platform() {
    return this.ready.platform;
  }

  // Where the page scripts send channel requests ("http://ipc.localhost" in
  // the Windows form, "ipc://localhost" in the Linux form).
  get channelOrigin() {
    return this.ready.channel_origin;
  }

  async #ask(line) {
    const id = this.#nextId++;
    const answer = new Promise((resolve) => this.#pending.set(id, resolve));
    this.#child.stdin.write(JSON.stringify({id, ...line}) + '\n');
    const result = await answer;
    if (result.error) {
      throw new Error(`harness refused a line: ${result.error}`);
    }
    return result;
  }

  // request: { method, url, headers: [[name, value], ...], body: Buffer }
  // Resolves to { status, headers, body: Buffer }, or null when the shell
  // leaves the request unanswered.
  async channel(request, {webviewGone = false} = {}) {
    const answer = await this.#ask({
      type: 'channel',
      request: encodeRequest(request),
      webview_gone: webviewGone,
    });
    return answer.answered ? decodeResponse(answer.response) : null;
  }

  async asset(request) {
    const answer = await this.#ask({type: 'asset', request: encodeRequest(request)});
    return decodeResponse(answer.response);
  }

  // The scripts the shell would evaluate in the sending page.
  async message(text, url) {
    const answer = await this.#ask({type: 'message', text, url});
    return answer.scripts;
  }

  async stop() {
    this.#child.stdin.end();
    await new Promise((resolve) => this.#child.once('exit', resolve));
  }
}

function encodeRequest({method, url, headers, body}) {
  return {method, url, headers, body: (body || Buffer.alloc(0)).toString('base64')};
}

function decodeResponse({status, headers, body}) {
  return {status, headers, body: Buffer.from(body, 'base64')};
}
