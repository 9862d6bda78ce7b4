// dovrel's page: outputs offered for download with their exact bytes, and their text shown.
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';

const Outputs = (() => {
  const MIME_TYPES = {
    txt: 'text/plain',
    csv: 'text/csv',
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  };
  const urlsOfList = new WeakMap();

  function formatBytes(n) {
    if (n < 1024) return n + ' bytes';
    if (n < 1024 * 1024) return (n / 1024).toFixed(1) + ' kB';
    return (n / (1024 * 1024)).toFixed(1) + ' MB';
  }

  // Fills LIST with a link per file; the object URLs of its earlier links are released.
  function offer(list, files) {
    for (const url of urlsOfList.get(list) || []) URL.revokeObjectURL(url);
    list.replaceChildren();
    const urls = [];
    for (const file of files) {
      const extension = file.name.slice(file.name.lastIndexOf('.') + 1).toLowerCase();
      const blob = new Blob([file.bytes], { type: MIME_TYPES[extension] || 'application/octet-stream' });
      const url = URL.createObjectURL(blob);
      urls.push(url);
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = url;
      link.download = file.name;
      link.textContent = file.name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = ' (' + formatBytes(file.bytes.byteLength) + ')';
      item.append(link, size);
      list.append(item);
    }
    urlsOfList.set(list, urls);
  }

  // The outputs of a classic file keep its bytes, which may be Windows-1252 rather than UTF-8.
  function decode(bytes) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (_) {
      return new TextDecoder('windows-1252').decode(bytes);
    }
  }

  // The beginning of a long text, cut at a line end at most LIMIT bytes in.
  function beginning(bytes, limit) {
    if (bytes.byteLength <= limit) return { text: decode(bytes), whole: true };
    let end = limit;
    while (end > 0 && bytes[end - 1] !== 0x0a) end--;
    if (end === 0) end = limit;
    return { text: decode(bytes.subarray(0, end)), whole: false };
  }

  return { offer, decode, beginning, formatBytes };
})();
