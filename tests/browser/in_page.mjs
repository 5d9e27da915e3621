// What the browser test reads out of a loaded page. The function runs in
// the page, through the browser's debugging protocol, so the page itself
// needs no script.
export function readPage() {
  const items = [];
  for (const element of document.querySelectorAll('[data-json]')) {
    let base = null;
    for (let up = element.parentElement; up; up = up.parentElement) {
      const from = up.getAttribute('data-json');
      if (from && from.startsWith('/')) {
        base = from;
        break;
      }
    }
    const tag = element.localName;
    const value = tag === 'data' ? element.getAttribute('value')
      : tag === 'time' ? element.getAttribute('datetime') : null;
    items.push({ from: element.getAttribute('data-json'), base, tag, value,
                 text: element.textContent });
  }
  // Digits outside the numbers and the names: a number the test cannot
  // hold against the document.
  const loose = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!/[0-9]/.test(node.data)) continue;
    if (node.parentElement.closest(
      '[data-json], [data-wrapped], code, a, .name, title, desc')) {
      continue;
    }
    loose.push(node.data.trim().slice(0, 80));
  }
  const counts = new Map();
  for (const element of document.querySelectorAll('[id]')) {
    counts.set(element.id, (counts.get(element.id) || 0) + 1);
  }
  const duplicateIds = [...counts].filter(([, n]) => n > 1).map(([id]) => id);
  const brokenLinks = [...document.querySelectorAll('a[href]')]
    .map((a) => a.getAttribute('href'))
    .filter((href) => !href.startsWith('#') ||
                      document.getElementById(href.slice(1)) === null);
  const unlabelledPictures = [...document.querySelectorAll('svg')]
    .filter((svg) => svg.getAttribute('role') !== 'img' ||
                     !svg.querySelector(':scope > title') ||
                     !svg.querySelector(':scope > desc'))
    .map((svg) => svg.outerHTML.slice(0, 80));
  const badMeters = [...document.querySelectorAll('meter')]
    .filter((meter) => {
      const numbers = meter.querySelectorAll('data');
      return numbers.length !== 2 ||
        Number(meter.getAttribute('value')) !== Number(numbers[0].value) ||
        Number(meter.getAttribute('high')) !== Number(numbers[1].value);
    })
    .map((meter) => meter.outerHTML.slice(0, 120));
  const sections = [...document.querySelectorAll('main > section')]
    .map((section) => section.id);
  return { items, loose, duplicateIds, brokenLinks, unlabelledPictures,
           badMeters, sections, links: document.querySelectorAll('a').length };
}
