// Opens the pages that memtally --html writes in headless Chromium and
// checks them: served under a strict Content-Security-Policy from a
// loopback server and opened as a file, each must raise no script error and
// no policy violation but the blocked inline <style>; axe-core must find no
// WCAG 2 A or AA violation, with and without the style; every number must
// equal the member of the --json document it names; every link must reach
// a target; and the Nu HTML Checker must find no error. A screenshot of
// each page is left in the output directory.
//
//   node page_test.mjs --memtally PATH --generate PATH --source DIR --out DIR
//
// Without Chromium, Java or the npm packages the test is skipped (the
// output says SKIPPED), unless MEMTALLY_REQUIRE_DOCUMENT_TOOLS is set, as
// scripts/test.sh does after installing them.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { checkNumbers, checkText } from './checks.mjs';
import { readPage } from './in_page.mjs';
import {
  copyExample, writeGeneratedProject, writeIncompleteProject, writeNamesProject,
  writeOddProject,
} from './projects.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kChromium = process.env.MEMTALLY_CHROMIUM || '/usr/bin/chromium';
const kPolicy = "sandbox; default-src 'none'; img-src 'self'; style-src 'self';";
// The same policy without its sandbox, which would stop the timers of the
// axe-core that the test puts into the page: the page still gets no style.
const kUnsandboxedPolicy = kPolicy.replace('sandbox; ', '');
// Failure guards only: nothing waits for a time to pass.
const kGuardMs = 300000;

function options() {
  const args = process.argv.slice(2);
  const named = {};
  for (let i = 0; i + 1 < args.length; i += 2) named[args[i].slice(2)] = args[i + 1];
  for (const name of ['memtally', 'generate', 'source', 'out']) {
    if (!named[name]) throw new Error(`missing --${name}`);
  }
  return named;
}

function skipOrFail(why) {
  if (process.env.MEMTALLY_REQUIRE_DOCUMENT_TOOLS) {
    console.error(`FAILED: ${why}; scripts/setup.sh installs it`);
    process.exit(1);
  }
  console.log(`SKIPPED: ${why}`);
  process.exit(0);
}

// The tools the test needs, or why they are missing.
async function loadTools() {
  if (!fs.existsSync(kChromium)) skipOrFail(`${kChromium} is not installed`);
  const modules = path.join(here, 'node_modules');
  const vnu = path.join(modules, 'vnu-jar', 'build', 'dist', 'vnu.jar');
  const axe = path.join(modules, 'axe-core', 'axe.min.js');
  if (!fs.existsSync(vnu) || !fs.existsSync(axe)) {
    skipOrFail('the npm packages of tests/browser are not installed (npm ci)');
  }
  if (spawnSync('java', ['-version']).status !== 0) skipOrFail('java is not installed');
  const { chromium } = await import(pathToFileURL(
    path.join(modules, 'playwright-core', 'index.mjs')).href);
  return { chromium, vnu, axeSource: fs.readFileSync(axe, 'utf8') };
}

function run(tool, args, cwd) {
  return spawnSync(tool, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 30 });
}

// Every page the test opens: a name, a directory and the arguments that
// --html and --json are added to.
function makeCases(opts, work) {
  const blink = path.join(work, 'blink');
  copyExample(opts.source, blink);
  const odd = path.join(work, 'odd');
  writeOddProject(odd);
  const incomplete = path.join(work, 'incomplete');
  writeIncompleteProject(incomplete);
  const names = path.join(work, 'names');
  writeNamesProject(names);
  const small = path.join(work, 'gen-small');
  writeGeneratedProject(opts.generate, small, 6, 50, 11);
  const large = path.join(work, 'gen-large');
  writeGeneratedProject(opts.generate, large, 24, 50, 12);
  return [
    { name: 'blink', dir: blink, args: ['Blink'] },
    { name: 'blink-over-budget', dir: blink, args: ['--budget=150', '-d', 'Blink'] },
    { name: 'blink-routine', dir: blink, args: ['-t', 'ReadSensor', '--budget=100', 'Blink'] },
    { name: 'blink-no-top', dir: blink, args: ['-t', 'Nowhere', '--budget=100', 'Blink'] },
    { name: 'blink-bound', dir: blink, args: ['--bound', '--budget=400', 'Blink'] },
    { name: 'blink-bound-bare', dir: blink, args: ['--annotations=Empty.mta', 'Blink'] },
    { name: 'odd', dir: odd, args: ['--budget=1000', 'Odd'] },
    { name: 'odd-bound', dir: odd, args: ['--bound', '--budget=300', 'Odd'] },
    { name: 'odd-margin', dir: odd, args: ['--stack-margin=25%', '--budget=1000', 'Odd'] },
    { name: 'odd-incomplete', dir: incomplete, args: ['--bound', '--budget=1000', 'Odd'] },
    { name: 'names-bound', dir: names, args: ['--bound', '--budget=500', 'Names'] },
    { name: 'generated-small', dir: small, args: ['--budget=2000', 'Gen'] },
    { name: 'generated-small-bound', dir: small, args: ['--bound', 'Gen'] },
    { name: 'generated-large', dir: large, args: ['-u', 'Gen'] },
  ];
}

// The page with its time of analysis masked, for comparing two runs.
function masked(html) {
  return html.replace(/<time datetime="[^"]*" data-json="\/analyzed">[^<]*<\/time>/,
                      '<time>TIME</time>');
}

// Runs memtally for a case: the page twice and the document once; checks
// that they agree on everything but their standard output.
function writePages(opts, testCase, failures) {
  const page = run(opts.memtally, ['--html', ...testCase.args], testCase.dir);
  const again = run(opts.memtally, ['--html', ...testCase.args], testCase.dir);
  const json = run(opts.memtally, ['--json', ...testCase.args], testCase.dir);
  const fail = (what) => failures.push(`${testCase.name}: ${what}`);
  if (page.status !== json.status) fail(`exit ${page.status}, --json ${json.status}`);
  if (page.stderr !== json.stderr) fail(`standard error differs from --json's`);
  if (masked(page.stdout) !== masked(again.stdout)) fail('two runs differ');
  for (const problem of checkText(page.stdout)) fail(problem);
  const file = path.join(opts.out, `${testCase.name}.html`);
  fs.writeFileSync(file, page.stdout);
  return { file, doc: JSON.parse(json.stdout) };
}

// Serves the output directory on the loopback under the strict policy.
async function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = path.basename(decodeURIComponent(request.url.split('?')[0]));
    const file = path.join(dir, name);
    if (!name.endsWith('.html') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const policy = request.url.endsWith('?unsandboxed') ? kUnsandboxedPolicy : kPolicy;
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8',
                              'Content-Security-Policy': policy });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// Loads `url` in a fresh page and returns what the console and the page
// reported while loading it.
async function load(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      errors.push(message.text());
    }
  });
  page.on('pageerror', (error) => errors.push(`script error: ${error.message}`));
  await page.goto(url, { waitUntil: 'load', timeout: kGuardMs });
  return { page, errors };
}

// Fails after kGuardMs instead of waiting for ever.
function guarded(promise, what) {
  let timer;
  const guard = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish`)), kGuardMs);
  });
  return Promise.race([promise, guard]).finally(() => clearTimeout(timer));
}

// The rules of WCAG 2.0 and 2.1, levels A and AA.
const kWcag21 = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
// And those of WCAG 2.2 AA, which asks more room for what one clicks than
// links in table cells get without a style sheet.
const kWcag22 = [...kWcag21, 'wcag22aa'];

async function runAxe(page, axeSource, tags) {
  await page.evaluate(axeSource);
  const result = await guarded(page.evaluate((values) => window.axe.run(document, {
    runOnly: { type: 'tag', values },
    resultTypes: ['violations'],
  }), tags), 'axe-core');
  return result.violations.map((v) =>
    `${v.id}: ${v.help} (${v.nodes.length}: ${v.nodes[0].html.slice(0, 100)})`);
}

// Checks what the page shows against the document, in the loaded page.
function checkContent(read, doc, fail) {
  const { problems, compared } = checkNumbers(doc, read.items);
  problems.slice(0, 20).forEach((p) => fail(p));
  if (compared === 0) fail('no number names its member of the document');
  read.loose.slice(0, 20).forEach((text) => fail(`a number no member backs: "${text}"`));
  read.duplicateIds.slice(0, 20).forEach((id) => fail(`id "${id}" is not unique`));
  read.brokenLinks.slice(0, 20).forEach((href) => fail(`link ${href} reaches nothing`));
  read.unlabelledPictures.forEach((svg) => fail(`picture without role, title or desc: ${svg}`));
  read.badMeters.forEach((meter) => fail(`meter disagrees with its text: ${meter}`));
  const sections = ['ram', 'tasks', 'chains', 'left-out', 'routines', 'trees'];
  if (read.sections.join() !== sections.join()) fail(`sections ${read.sections}`);
  return compared;
}

async function checkPage(tools, browser, port, testCase, written, opts, failures) {
  const fail = (what) => failures.push(`${testCase.name}: ${what}`);
  const name = path.basename(written.file);
  // Served under the policy: only the inline style may be refused.
  const strict = await browser.newContext();
  const served = await load(strict, `http://127.0.0.1:${port}/${encodeURIComponent(name)}`);
  const refused = served.errors.filter((e) => /Content Security Policy/.test(e) &&
                                              /inline style/.test(e));
  served.errors.filter((e) => !refused.includes(e)).forEach((e) => fail(`served: ${e}`));
  if (refused.length !== 1) fail(`served: ${refused.length} refusals of the inline style`);
  const compared = checkContent(await served.page.evaluate(readPage), written.doc, fail);
  await strict.close();
  // Unstyled, as that server shows it, for axe-core.
  const unstyled = await browser.newContext();
  const bare = await load(unstyled,
                          `http://127.0.0.1:${port}/${encodeURIComponent(name)}?unsandboxed`);
  (await runAxe(bare.page, tools.axeSource, kWcag21)).forEach((v) => fail(`axe, unstyled: ${v}`));
  await unstyled.close();
  // Opened as a file, by double-click: no error at all, styled.
  const plain = await browser.newContext({ viewport: { width: 1280, height: 1600 } });
  const opened = await load(plain, pathToFileURL(written.file).href);
  opened.errors.forEach((e) => fail(`as a file: ${e}`));
  (await runAxe(opened.page, tools.axeSource, kWcag22)).forEach((v) => fail(`axe, styled: ${v}`));
  await opened.page.screenshot({ path: written.file.replace(/\.html$/, '.png'),
                                 timeout: kGuardMs });
  await plain.close();
  console.log(`${testCase.name}: ${compared} numbers equal the document's`);
}

// The Nu HTML Checker on every page at once; its errors fail the test.
function validate(tools, files, failures) {
  const result = spawnSync('java', ['-jar', tools.vnu, '--format', 'json', ...files],
                           { encoding: 'utf8', maxBuffer: 1 << 28 });
  let messages;
  try {
    messages = JSON.parse(result.stderr).messages;
  } catch {
    failures.push(`the Nu HTML Checker said: ${result.stderr.slice(0, 500)}`);
    return;
  }
  for (const message of messages) {
    if (message.type === 'error' || message.type === 'non-document-error') {
      failures.push(`Nu HTML Checker: ${path.basename(message.url || '')}:` +
                    `${message.lastLine}: ${message.message}`);
    }
  }
}

async function main() {
  const opts = options();
  const tools = await loadTools();
  fs.rmSync(opts.out, { recursive: true, force: true });
  fs.mkdirSync(opts.out, { recursive: true });
  const work = fs.mkdtempSync(path.join(opts.out, 'projects-'));
  const failures = [];
  const cases = makeCases(opts, work);
  const written = cases.map((c) => writePages(opts, c, failures));
  const server = await serve(opts.out);
  // Playwright starts the browser headless, without its sandbox, on a new
  // empty profile; the flags keep it off the network.
  const chromium = await tools.chromium.launch({
    executablePath: kChromium,
    timeout: kGuardMs,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
  try {
    for (let i = 0; i < cases.length; ++i) {
      await checkPage(tools, chromium, server.address().port, cases[i], written[i],
                      opts, failures);
    }
  } finally {
    await chromium.close();
    server.close();
  }
  validate(tools, written.map((w) => w.file), failures);
  failures.forEach((f) => console.error(`FAIL ${f}`));
  const failed = new Set(failures.map((f) => f.split(':')[0])).size;
  console.log(`${cases.length - Math.min(failed, cases.length)} passed, ` +
              `${Math.min(failed, cases.length)} failed`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
