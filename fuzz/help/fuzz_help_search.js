// The help's search (resources/help/search.js) over any query typed and any
// address it is opened with ("index.htm?q=…"): nothing throws; an address
// fills the search box with its words and searches them; each section found
// holds every word looked for (a word of its index beginning with it), at
// most 40 are listed, and "Nothing found" only when none is; words typed of
// which none is looked for (short, common) are told so.
// Run by node with libFuzzer's arguments as scripts/run-fuzzers.sh gives
// them (-max_total_time=S, -artifact_prefix=P, folders of inputs): each
// input of the folders first, then inputs made from them at random, until
// the time is up. An input that fails is written to P as crash-<sha1> and
// the run ends with status 1.
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");
const crypto = require("crypto");

const help = path.join(__dirname, "..", "..", "resources", "help");

function element(id) {
  const e = { id: id, children: [], value: "", textContent: "", href: "" };
  e.appendChild = (c) => { e.children.push(c); return c; };
  Object.defineProperty(e, "innerHTML", { set() { e.children = []; }, get() { return ""; } });
  return e;
}

function page(search) {
  const ids = { results: element("results"), q: element("q") };
  let onload = null;
  const sandbox = {
    document: {
      getElementById: (id) => ids[id] || null,
      createElement: (tag) => element(tag),
      createTextNode: (text) => ({ textContent: text }),
    },
    window: {
      location: { search: search },
      addEventListener: (kind, fn) => { if (kind === "load") onload = fn; },
    },
  };
  vm.createContext(sandbox);
  for (const f of ["search-index.js", "search.js"])
    vm.runInContext(fs.readFileSync(path.join(help, f), "utf8"), sandbox, { filename: f });
  return { ids: ids, onload: () => onload && onload(), context: sandbox };
}

const shared = page("");
const words = vm.runInContext("HELP_WORDS", shared.context);
const sections = vm.runInContext("HELP_SECTIONS", shared.context);
const stop = vm.runInContext("HELP_STOP", shared.context);
const keys = Object.keys(words);

function fail(why) { throw new Error(why); }

// What the box lists after a search of `query`.
function checkResults(ids, query) {
  const typed = query.toLowerCase().match(/[a-z0-9%]+/g) || [];
  const looked = typed.filter((w) => w.length > 2 && stop.indexOf(w) < 0);
  const items = ids.results.children;
  if (!looked.length) {
    // Words typed, none looked for: the box says why; nothing typed: nothing.
    if (items.length !== (typed.length ? 1 : 0)) fail("no word looked for, and " + items.length + " lines listed");
    if (typed.length && !/^Nothing was looked for: /.test(items[0].textContent)) fail("short words not told");
    return;
  }
  if (items.length > 40) fail("more than 40 sections listed");
  const listed = items.filter((li) => li.children.length);
  if (listed.length !== items.length && items.length !== 1) fail("\"Nothing found\" beside sections");
  for (const li of listed) {
    const a = li.children[0];
    const n = sections.findIndex((s) => s[0] === a.href && s[2] === a.textContent);
    if (n < 0) fail("a section listed that the index does not hold: " + a.href);
    for (const w of looked)
      if (!keys.some((k) => k.indexOf(w) === 0 && words[k].indexOf(n) >= 0))
        fail("section " + a.href + " listed for \"" + w + "\", which it does not hold");
  }
  if (!listed.length && !(items.length === 1 && /^Nothing found for /.test(items[0].textContent)))
    fail("no section and no \"Nothing found\"");
}

function one(bytes) {
  const text = Buffer.from(bytes).toString(bytes.length && bytes[0] & 1 ? "latin1" : "utf8");
  const body = text.slice(1);
  // A query typed into the box.
  shared.ids.results.children = [];
  shared.context.helpSearch(body);
  checkResults(shared.ids, body);
  // The page opened with the words in its address.
  const p = page("?q=" + body);
  p.onload();
  const m = /[?&]q=([^&]*)/.exec("?q=" + body);
  if (p.ids.q.value === "" && m[1] !== "") fail("the address's words are not in the search box");
  checkResults(p.ids, p.ids.q.value);
}

function mutate(seed) {
  const b = Array.from(seed);
  const pieces = ["%", "%2", "%zz", "%E9", "%C3%A9", "+", "&", "&q=", "q=", "\u00e9", "\ud83d\ude00", " ", "job", "cost"];
  const n = 1 + Math.floor(Math.random() * 4);
  for (let k = 0; k < n; ++k) {
    const at = Math.floor(Math.random() * (b.length + 1));
    const r = Math.random();
    if (r < 0.4) b.splice(at, 0, ...Buffer.from(pieces[Math.floor(Math.random() * pieces.length)]));
    else if (r < 0.7) b.splice(at, 0, Math.floor(Math.random() * 256));
    else if (b.length) b.splice(at, 1);
  }
  return Buffer.from(b.slice(0, 400));
}

let seconds = 60, prefix = "./";
const inputs = [];
for (const a of process.argv.slice(2)) {
  if (a.startsWith("-max_total_time=")) seconds = Number(a.slice(16));
  else if (a.startsWith("-artifact_prefix=")) prefix = a.slice(17);
  else if (a.startsWith("-")) continue;
  else if (fs.existsSync(a) && fs.statSync(a).isDirectory())
    for (const f of fs.readdirSync(a)) inputs.push(fs.readFileSync(path.join(a, f)));
  else if (fs.existsSync(a)) inputs.push(fs.readFileSync(a));
}
if (!inputs.length) inputs.push(Buffer.from(" job cost"));

function run(input) {
  try {
    one(input);
  } catch (e) {
    const name = prefix + "crash-" + crypto.createHash("sha1").update(input).digest("hex");
    fs.writeFileSync(name, input);
    console.error("==fuzz_help_search== " + e.message + "\nThe input is kept in " + name);
    process.exit(1);
  }
}

let runs = 0;
for (const input of inputs) { run(input); ++runs; }
const end = Date.now() + seconds * 1000;
while (Date.now() < end) {
  run(mutate(inputs[Math.floor(Math.random() * inputs.length)]));
  ++runs;
}
console.log("Done " + runs + " runs in " + seconds + " second(s)");
