// An issue file fetched as it arrives, into one buffer that the reader is
// then handed as it is: a file is held once, never as the response's copy
// and the reader's. Progress is reported in bytes of the file against its
// size, which comes from the page (quire-bind web writes it there) or from
// the response when the server sends it uncompressed; a compressed one
// says only how many bytes it takes on the wire.
(function (exports) {
  'use strict';

  // Only what the page's own origin serves.
  function sameOriginUrl(source) {
    let url;
    try {
      url = new URL(source, location.href);
    } catch (error) {
      return { error: 'No issue at that address' };
    }
    if (url.origin !== location.origin) return { error: 'The page opens only issues served beside it', url };
    return { url };
  }

  // The file's name: the last segment of its path.
  function nameOf(url) {
    const segment = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
    try {
      return decodeURIComponent(segment);
    } catch (error) {
      return segment;
    }
  }

  function declaredSize(response) {
    const encoding = response.headers.get('Content-Encoding');
    if (encoding && encoding !== 'identity') return 0;
    const length = Number(response.headers.get('Content-Length'));
    return Number.isSafeInteger(length) && length > 0 ? length : 0;
  }

  // What arrived: the buffer itself when it is full, else a view of it, or
  // a copy where more than a quarter of it would lie unused.
  function filled(buffer, received) {
    if (received === buffer.length) return buffer;
    return received * 4 >= buffer.length * 3 ? buffer.subarray(0, received) : buffer.slice(0, received);
  }

  // The body into one buffer. Where its size is known and the browser's
  // stream fills a buffer it is handed (a "bring your own buffer" reader),
  // the bytes go straight into it: the pieces are never buffers of their own
  // waiting to be collected, which held a 300 MB issue a second time. Past
  // that size, or where the stream cannot, it is read in pieces into a
  // buffer that grows by halves.
  async function readBody(body, total, onProgress) {
    let buffer = new Uint8Array(total || 1 << 20);
    let received = 0;
    let direct = null;
    try {
      if (total > 0) direct = body.getReader({ mode: 'byob' });
    } catch (error) {
      direct = null;
    }
    onProgress(0, total);
    if (direct) {
      while (received < buffer.length) {
        const { done, value } = await direct.read(new Uint8Array(buffer.buffer, received, buffer.length - received));
        if (value) buffer = new Uint8Array(value.buffer);
        if (done) return filled(buffer, received);
        received += value.byteLength;
        onProgress(received, total);
      }
      direct.releaseLock();
    }
    const reader = body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return filled(buffer, received);
      if (received + value.length > buffer.length) {
        const larger = new Uint8Array(Math.max(buffer.length * 2, received + value.length));
        larger.set(buffer.subarray(0, received));
        buffer = larger;
      }
      buffer.set(value, received);
      received += value.length;
      onProgress(received, total);
    }
  }

  // Resolves to the file's bytes. onProgress(received, total) after every
  // piece; total is 0 while the size is not known.
  async function fetchFile(url, { size = 0, onProgress = () => {} } = {}) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    const total = size || declaredSize(response);
    if (!response.body) return new Uint8Array(await response.arrayBuffer());
    return readBody(response.body, total, onProgress);
  }

  // "1.4 MB of 3.2 MB", "512 KB"
  function sizeText(bytes) {
    if (bytes >= 1e6) return `${(bytes / 1e6).toFixed(1)} MB`;
    if (bytes >= 1e3) return `${Math.round(bytes / 1e3)} KB`;
    return `${bytes} bytes`;
  }

  exports.sameOriginUrl = sameOriginUrl;
  exports.nameOf = nameOf;
  exports.fetchFile = fetchFile;
  exports.sizeText = sizeText;
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.QuireFetch = {}));
