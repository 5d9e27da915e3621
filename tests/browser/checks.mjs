// What the browser test checks of a page, apart from the browser: the text
// of the page, and the numbers the page read against the --json document.

// Checks the page's text for what a strict server or an offline reader
// cannot have: scripts, event handlers, style attributes, links that leave
// the page, data: URLs; and that it has exactly one <style> element.
export function checkText(html) {
  const problems = [];
  const forbidden = [
    [/<script/i, 'a <script> element'],
    [/<[^>]*\son[a-z]+\s*=/i, 'an event-handler attribute'],
    [/<[^>]*\sstyle\s*=/i, 'a style attribute'],
    [/[a-z][a-z0-9+.-]*:\/\//i, 'a URL with a scheme'],
    [/data:/i, 'a data: URL'],
    [/\s(?:href|src|xlink:href)\s*=\s*"(?!#)/i, 'a link that leaves the page'],
  ];
  for (const [pattern, what] of forbidden) {
    const found = html.match(pattern);
    if (found) problems.push(`holds ${what}: ${found[0].slice(0, 80)}`);
  }
  const styles = html.match(/<style[\s>]/gi) || [];
  if (styles.length !== 1) problems.push(`has ${styles.length} <style> elements`);
  return problems;
}

// The value at a JSON pointer; undefined when the document has none.
function resolvePointer(doc, pointer) {
  let value = doc;
  for (const raw of pointer.split('/').slice(1)) {
    const key = raw.replace(/~1/g, '/').replace(/~0/g, '~');
    if (value === null || typeof value !== 'object' || !(key in value)) {
      return undefined;
    }
    value = value[key];
  }
  return value;
}

// The value of what a number says it equals: pointers, relative ones
// joined to `base`, and whole numbers, added and subtracted left to right.
export function evaluateFrom(doc, from, base) {
  const tokens = from.split(' ');
  const term = (token) => {
    if (/^[0-9]+$/.test(token)) return Number(token);
    const pointer = token.startsWith('/') ? token : `${base}/${token}`;
    return resolvePointer(doc, pointer);
  };
  let value = term(tokens[0]);
  for (let i = 1; i < tokens.length; i += 2) {
    const operand = term(tokens[i + 1]);
    if (typeof value !== 'number' || typeof operand !== 'number') {
      return undefined;
    }
    value = tokens[i] === '+' ? value + operand : value - operand;
  }
  return value;
}

// Checks every element the page said equals a member of the document:
// `items` as the page collected them ({from, base, tag, value, text}).
export function checkNumbers(doc, items) {
  const problems = [];
  let compared = 0;
  for (const item of items) {
    if (!item.from.startsWith('/') && item.base === null) {
      problems.push(`"${item.from}" is relative to nothing`);
      continue;
    }
    // The time of the analysis is the one thing two runs tell apart.
    if (item.from === '/analyzed') {
      if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/.test(item.value) ||
          item.text !== item.value) {
        problems.push(`the time of the analysis reads "${item.value}"`);
      }
      continue;
    }
    const expected = evaluateFrom(doc, item.from, item.base);
    if (expected !== null && typeof expected === 'object') continue;  // a base
    let shown = item.text;
    if (item.tag === 'data') shown = item.value;
    if (item.tag === 'time') shown = item.value;
    const equal = typeof expected === 'number'
      ? shown.trim() !== '' && Number(shown) === expected &&
        (item.tag !== 'data' || item.text === item.value)
      : shown === (typeof expected === 'boolean' ? String(expected) : expected);
    if (!equal) {
      problems.push(`${item.tag} "${item.from}" (base ${item.base}) shows ` +
                    `"${shown}" / "${item.text}", the document has ` +
                    `${JSON.stringify(expected)}`);
    }
    ++compared;
  }
  return { problems, compared };
}
