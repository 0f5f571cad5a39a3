// The drawing page: connects to the program's local bridge, stamps a shape
// for every hit of an enabled channel, and sends the user's channel choice,
// Back and Close back to the program.
(function () {
  "use strict";

  var PING_INTERVAL_MS = 5000;
  var RECONNECT_DELAY_MS = 1000;
  var MAX_STAMPS_PER_FRAME = 8;

  var query = new URLSearchParams(window.location.search);
  var host = query.get("varek_host") || window.location.hostname || "127.0.0.1";
  var port = query.get("varek_port") || window.location.port;
  var token = query.get("varek_token") || query.get("token") || "";
  var channel = Math.min(7, Math.max(0, parseInt(query.get("varek_channel") || "0", 10) || 0));

  var statusText = document.getElementById("status");
  var picker = document.getElementById("channel");
  var canvas = document.getElementById("canvas");
  var context = canvas.getContext("2d");

  var socket = null;
  var drawConfig = null;
  var lastCounts = null;
  var clearBlock = null;
  var shapes = [];  // per channel, oldest first
  var nextPingId = 1;

  picker.value = String(channel);

  function log(text) { console.log("kalidraw: " + text); }
  function setStatus(text) { statusText.textContent = text; }

  function send(command) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(command));
  }

  function resize() {
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
    redraw();
  }

  function redraw() {
    context.clearRect(0, 0, canvas.width, canvas.height);
    shapes.forEach(function (list) {
      (list || []).forEach(function (shape) {
        context.globalAlpha = shape.opacity;
        context.fillStyle = shape.color;
        context.beginPath();
        context.arc(shape.x, shape.y, shape.size / 2, 0, 2 * Math.PI);
        context.fill();
      });
    });
    context.globalAlpha = 1;
  }

  function finite(v, fallback) { return (typeof v === "number" && isFinite(v)) ? v : fallback; }

  function stamp(index, routing, metrics) {
    var edge = Math.min(canvas.width, canvas.height);
    var radius = finite(routing.zone_radius, 0.3) * edge;
    var angle = Math.random() * 2 * Math.PI;
    var distance = Math.random() * radius;
    var low = finite(routing.size_min, 8), high = Math.max(low, finite(routing.size_max, 40));
    var size = (low + Math.random() * (high - low)) * (0.5 + finite(metrics.last_velocity, 1));
    var shape = {
      x: finite(routing.zone_x, 0.5) * canvas.width + Math.cos(angle) * distance,
      y: finite(routing.zone_y, 0.5) * canvas.height + Math.sin(angle) * distance,
      size: size,
      opacity: Math.min(1, Math.max(0, finite(routing.opacity, 1))),
      color: "hsl(" + finite(routing.hue, 0) + "," + finite(routing.saturation, 0.8) * 100 + "%," +
             finite(routing.lightness, 0.5) * 100 + "%)"
    };
    var list = shapes[index] || (shapes[index] = []);
    list.push(shape);
    if ((routing.affects || []).indexOf("LIMIT") >= 0) {
      while (list.length > Math.max(1, routing.limit_max)) list.shift();
    }
  }

  function autoClear(step) {
    var every = drawConfig ? drawConfig.auto_clear_every : 0;
    if (!every) { clearBlock = null; return; }
    var block = Math.floor(step / every);
    if (clearBlock !== null && block !== clearBlock) {
      shapes = [];
      log("auto-clear at step " + step);
    }
    clearBlock = block;
  }

  function onMetrics(frame) {
    autoClear(frame.step);
    var counts = frame.channels.map(function (c) { return c.trigger_count; });
    if (lastCounts && drawConfig) {
      frame.channels.forEach(function (metrics, index) {
        var routing = drawConfig.channels[index];
        var hits = (counts[index] - lastCounts[index]) >>> 0;  // wraps at 2^32
        if (!routing || !routing.enabled || hits === 0) return;
        log("hit channel " + index + " count " + counts[index]);
        for (var i = 0; i < Math.min(hits, MAX_STAMPS_PER_FRAME); i++) stamp(index, routing, metrics);
      });
    }
    lastCounts = counts;
    redraw();
  }

  function onMessage(event) {
    var message;
    try { message = JSON.parse(event.data); } catch (e) { return; }
    switch (message.type) {
      case "hello": log("hello from " + message.app); setStatus("connected to " + message.app); break;
      case "capabilities": log("capabilities: " + message.channels + " channels"); break;
      case "draw_config": drawConfig = message.config; log("draw config received"); break;
      case "metrics_frame": onMetrics(message.frame); break;
      case "focus_window": window.focus(); log("focus requested"); break;
      case "bridge_status": log("bridge status " + message.message); break;
      case "pong": log("pong " + message.id); break;
      case "error": log("error " + message.message); break;
    }
  }

  function connect() {
    if (!port || !token) { setStatus("missing bridge query params"); return; }
    var base = "http://" + host + ":" + port;
    fetch(base + "/config?token=" + encodeURIComponent(token))
      .then(function (response) {
        if (!response.ok) throw new Error("config answered " + response.status);
        return response.json();
      })
      .then(function (config) {
        log("config mode " + config.mode + " channel " + config.selected_channel);
        socket = new WebSocket(config.websocket_url);
        socket.onopen = function () {
          setStatus("connected");
          log("connected");
          send({ type: "open", channel: channel });
        };
        socket.onmessage = onMessage;
        socket.onclose = function () {
          setStatus("disconnected");
          lastCounts = null;
          setTimeout(connect, RECONNECT_DELAY_MS);
        };
      })
      .catch(function (error) {
        setStatus("connection error");
        log(String(error));
        setTimeout(connect, RECONNECT_DELAY_MS);
      });
  }

  picker.addEventListener("change", function () {
    channel = parseInt(picker.value, 10);
    send({ type: "select_channel", channel: channel });
    log("selected channel " + channel);
  });
  document.getElementById("back").addEventListener("click", function () { send({ type: "navigate_back" }); });
  document.getElementById("close").addEventListener("click", function () {
    send({ type: "close" });
    window.close();
  });
  setInterval(function () { send({ type: "ping", id: nextPingId++ }); }, PING_INTERVAL_MS);
  window.addEventListener("resize", resize);
  resize();
  connect();
})();
