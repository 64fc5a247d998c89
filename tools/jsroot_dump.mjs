// Prints what jsroot (an independent ROOT-file reader) sees in a ROOT file, as JSON.
//
//   node jsroot_dump.mjs <file.root> [objectPath ...]
//
// Output: { "file", "title", "keys": [...], "objects": { path: ... } }.
// keys: one entry per key (name, class, cycle, title); directories carry their "keys" recursively.
// objectPath: "h", "dir/h", "h;2" reads an object; "tree" or "tree:branch1,branch2" reads the
// entries of a TTree (all top-level branches, or the listed ones).
// Histograms (TH1*, TH2*) are summarised as axes, bin contents, errors, entries and sums;
// other objects are printed field by field. Exit status 1 with a message on any failure.
import { openFile } from 'jsroot/io';
import { TSelector, treeProcess } from 'jsroot/tree';

function plain(value, depth = 0) {
  if (depth > 12) return '<deep>';
  if (value === null || value === undefined) return null;
  if (typeof value === 'bigint')
    return Number.isSafeInteger(Number(value)) ? Number(value) : value.toString();
  if (typeof value === 'number') return Number.isFinite(value) ? value : String(value);
  if (typeof value !== 'object') return value;
  if (ArrayBuffer.isView(value)) return Array.from(value, (v) => plain(v, depth + 1));
  if (Array.isArray(value)) return value.map((v) => plain(v, depth + 1));
  const out = {};
  for (const [key, field] of Object.entries(value)) {
    if (key.startsWith('$') || typeof field === 'function') continue;
    out[key] = plain(field, depth + 1);
  }
  return out;
}

async function listKeys(file, directory, prefix) {
  const keys = [];
  for (const key of directory.fKeys ?? []) {
    // jsroot adds the StreamerInfo record to the top key list itself; ROOT does not list it.
    if (!prefix && key.fName === 'StreamerInfo' && key.fClassName === 'TList') continue;
    const entry = { name: key.fName, class: key.fClassName, cycle: key.fCycle, title: key.fTitle };
    if (key.fClassName === 'TDirectory' || key.fClassName === 'TDirectoryFile') {
      const path = prefix + key.fName;
      const sub = await file.readDirectory(path, key.fCycle);
      entry.keys = await listKeys(file, sub, path + '/');
    }
    keys.push(entry);
  }
  return keys;
}

function axis(ax) {
  const out = { name: ax.fName, title: ax.fTitle, nbins: ax.fNbins, xmin: ax.fXmin, xmax: ax.fXmax };
  if (ax.fXbins && ax.fXbins.length) out.edges = plain(ax.fXbins);
  const labels = ax.fLabels?.arr;
  if (labels && labels.length) out.labels = labels.map((l) => l.fString);
  return out;
}

function histogram(h) {
  const contents = plain(h.fArray);
  const sumw2 = h.fSumw2 && h.fSumw2.length ? plain(h.fSumw2) : null;
  const errors = contents.map((c, i) => Math.sqrt(sumw2 ? sumw2[i] : Math.abs(c)));
  const out = {
    class: h._typename, name: h.fName, title: h.fTitle,
    entries: h.fEntries, tsumw: h.fTsumw, tsumw2: h.fTsumw2, tsumwx: h.fTsumwx, tsumwx2: h.fTsumwx2,
    maximum: h.fMaximum, minimum: h.fMinimum, option: h.fOption,
    xaxis: axis(h.fXaxis), ncells: h.fNcells, contents, errors, sumw2,
  };
  if (h._typename.startsWith('TH2')) {
    out.yaxis = axis(h.fYaxis);
    Object.assign(out, { tsumwy: h.fTsumwy, tsumwy2: h.fTsumwy2, tsumwxy: h.fTsumwxy });
  }
  out.functions = (h.fFunctions?.arr ?? []).map((f) => f._typename);
  return out;
}

async function treeEntries(file, name, branchList) {
  const tree = await file.readObject(name);
  if (!tree || tree._typename !== 'TTree') throw Error(`${name} is not a TTree`);
  const names = branchList ? branchList.split(',') : tree.fBranches.arr.map((b) => b.fName);
  const selector = new TSelector();
  for (const branch of names) selector.addBranch(branch, branch);
  const entries = [];
  selector.Process = function () { entries.push(plain(this.tgtobj)); };
  if (Number(tree.fEntries) > 0) await treeProcess(tree, selector);
  return {
    class: 'TTree', name: tree.fName, title: tree.fTitle, entries: plain(tree.fEntries),
    branches: tree.fBranches.arr.map(branchSummary),
    rows: entries,
  };
}

// A branch's name, title, class and leaves; for an object branch also its element fields and
// its sub-branches.
function branchSummary(b) {
  const out = {
    name: b.fName, title: b.fTitle, class: b._typename,
    leaves: b.fLeaves.arr.map((l) => ({ name: l.fName, title: l.fTitle, class: l._typename })),
  };
  if (b._typename === 'TBranchElement') {
    Object.assign(out, {
      className: b.fClassName, id: b.fID, type: b.fType, streamerType: b.fStreamerType,
      classVersion: b.fClassVersion, checksum: b.fCheckSum,
      branches: b.fBranches.arr.map(branchSummary),
    });
  }
  return out;
}

async function main() {
  const [path, ...objects] = process.argv.slice(2);
  if (!path) throw Error('usage: node jsroot_dump.mjs <file.root> [objectPath ...]');
  const file = await openFile(path);
  const result = { file: path, title: file.fTitle, keys: await listKeys(file, file, ''), objects: {} };
  for (const request of objects) {
    const colon = request.indexOf(':');
    const name = colon < 0 ? request : request.slice(0, colon);
    const key = await file.readObject(name).catch((error) => { throw Error(`cannot read ${name}: ${error.message}`); });
    if (!key) throw Error(`no object ${name}`);
    if (key._typename === 'TTree')
      result.objects[request] = await treeEntries(file, name, colon < 0 ? null : request.slice(colon + 1));
    else if (/^TH[12][CSIFDL]?$/.test(key._typename))
      result.objects[request] = histogram(key);
    else
      result.objects[request] = plain(key);
  }
  process.stdout.write(JSON.stringify(result, null, 1) + '\n');
}

main().catch((error) => {
  process.stderr.write(`jsroot_dump: ${error.message}\n`);
  process.exit(1);
});
