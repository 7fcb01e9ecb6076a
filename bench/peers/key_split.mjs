// Where a key's time goes (not a test): reads a key trace (TEVRA_KEY_TRACE, written by the
// app and by screen_probe's key presses during peers_bench.mjs --screen-only --only Tevra)
// and prints, for each step from the X press to the answer on screen, its median time since
// the press and since the step before, over every press in the file.
//
//   TEVRA_KEY_TRACE=/tmp/keys.trace TEVRA_EXE=build-rel/tevra-terminal \
//     node bench/peers/peers_bench.mjs --runs 1 --screen-only --only Tevra
//   node bench/peers/key_split.mjs /tmp/keys.trace
//
// The page stamps its steps with its time origin + now, in whole ms, and the host and the
// probe with the wall clock. The two need not agree: with θ the page's clock minus the
// host's, a message is received after it is sent, so every pty_write gives θ > page post −
// host receipt, and every key event and delivery θ < page receipt + 1 ms − host send. The
// script prints that bracket and moves the page's steps onto the host's clock by its middle
// (and half a ms, the stamps' mean rounding); a page step's figure against a host step's is
// good to within half the bracket's width, its mean over many presses within that.
import fs from 'node:fs';

// The path of one key in the order it takes; `from` is the step whose first occurrence
// after the press starts the search for this one.
const PATH = [
  ['host', 'key event', 'the X key event reaches the window'],
  ['page', 'keydown', 'the page sees keydown'],
  ['page', 'typed', 'the widget gives the key\'s input'],
  ['page', 'post pty_write', 'the input is posted to the host'],
  ['host', 'received pty_write', 'the host reads the message'],
  ['host', 'input queued', 'the command runs'],
  ['host', 'input written', 'the writer thread has written to the pty'],
  ['host', 'output read', 'the output pump reads the answer'],
  ['host', 'delivery sent', 'the main loop sends the delivery'],
  ['page', 'deliver output', 'the page takes the delivery with the output'],
  ['page', 'widget write', 'the output is written to the widget'],
  ['page', 'widget parsed', 'the widget has parsed it'],
  ['page', 'rows drawn now', 'the rows are drawn (DOM)'],
  ['page', 'frame', 'the page\'s next animation frame'],
  ['page', 'after frame', 'the page\'s next task after that frame'],
  ['host', 'window frame begins', 'the window\'s frame clock starts a frame'],
  ['host', 'view drawn', 'the window draws the web view'],
  ['probe', 'answer on screen', 'the answer is on the X screen'],
];

const PAGE_RESOLUTION_MS = 1;
// How far before the press a page step is looked for (more than the clocks ever differed).
const PAGE_SLACK_MS = 5;

const file = process.argv[2];
if (!file) {
  process.stderr.write('usage: node bench/peers/key_split.mjs TRACE\n');
  process.exit(2);
}
const steps = fs
  .readFileSync(file, 'utf8')
  .split('\n')
  .map((line) => line.match(/^(\S+) (\S+) (.+)$/))
  .filter(Boolean)
  .map(([, at, part, step]) => ({ at: Number(at), part, step }))
  .sort((a, b) => a.at - b.at);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const presses = steps.map((s, i) => [s, i]).filter(([s]) => s.part === 'probe' && s.step === 'press');
const keys = [];
let low = -Infinity;
let high = Infinity;
for (const [press, index] of presses) {
  const answer = steps.slice(index + 1).find((s) => s.part === 'probe' && s.step === 'answer on screen');
  if (!answer) continue;
  const times = {};
  // Page and host stamps may disagree by the clocks' offset, so each clock's search goes
  // on from its own last step; the page's starts a little before the press.
  const after = { host: press.at, probe: press.at, page: press.at - PAGE_SLACK_MS };
  let first = index;
  while (first > 0 && steps[first - 1].at >= after.page) first -= 1;
  for (const [part, step] of PATH) {
    const found = steps.slice(first).find((s) => s.part === part && s.step === step && s.at >= after[part]);
    if (!found || found.at > answer.at) continue;
    times[`${part} ${step}`] = found.at - press.at;
    after[part] = found.at;
    if (part !== 'page') after.probe = after.host = found.at;
  }
  // Page stamps come in whole ms (the engine coarsens its clock): a page step happened
  // within 1 ms after its stamp.
  const bound = (page, host, upper) => {
    const p = times[page];
    const h = times[host];
    if (p === undefined || h === undefined) return;
    if (upper) high = Math.min(high, p + PAGE_RESOLUTION_MS - h);
    else low = Math.max(low, p - h);
  };
  bound('page post pty_write', 'host received pty_write', false);
  bound('page keydown', 'host key event', true);
  bound('page deliver output', 'host delivery sent', true);
  keys.push(times);
}

process.stdout.write(`${keys.length} presses\n`);
// Page steps are shown on the host's clock, moved by the middle of the bracket, and half a
// ms later: a stamp in whole ms is on average that much before the step.
const shift = (Number.isFinite(low) && Number.isFinite(high) ? (low + high) / 2 : 0) - PAGE_RESOLUTION_MS / 2;
process.stdout.write(`page clock − host clock: between ${low.toFixed(2)} and ${high.toFixed(2)} ms; page steps moved by ${(-shift).toFixed(2)} ms\n\n`);
for (const k of keys) for (const name of Object.keys(k)) if (name.startsWith('page ')) k[name] -= shift;
// Page stamps are whole ms, so a median of page steps moves in steps of 1 ms; the mean over
// many presses, whose times fall anywhere within a ms, is finer.
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
process.stdout.write('| step | median since the press, ms | mean since the press, ms | median since the step before, ms | presses |\n|---|---|---|---|---|\n');
let before = 'press';
for (const [part, step, text] of PATH) {
  const name = `${part} ${step}`;
  const since = keys.map((k) => k[name]).filter((v) => v !== undefined);
  if (since.length === 0) continue;
  const deltas = keys
    .filter((k) => k[name] !== undefined && (before === 'press' || k[before] !== undefined))
    .map((k) => k[name] - (before === 'press' ? 0 : k[before]));
  process.stdout.write(
    `| ${text} | ${median(since).toFixed(2)} | ${mean(since).toFixed(2)} | ${median(deltas).toFixed(2)} | ${since.length} |\n`,
  );
  before = name;
}
