// CPU of Chromium's whole process tree, from /proc.
import { readFileSync, readdirSync } from 'node:fs';

const HZ = 100; // USER_HZ on Linux

function hijos(pid) {
  const todos = [];
  let tareas = [];
  try { tareas = readdirSync(`/proc/${pid}/task`); } catch { return todos; }
  for (const t of tareas) {
    let lista = '';
    try { lista = readFileSync(`/proc/${pid}/task/${t}/children`, 'utf8'); } catch { continue; }
    for (const h of lista.trim().split(/\s+/).filter(Boolean)) todos.push(Number(h));
  }
  return todos;
}

function ticks_de(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const campos = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15; campos starts at field 3.
    return Number(campos[11]) + Number(campos[12]);
  } catch { return 0; }
}

// CPU seconds used so far by pid and all its descendants that are alive.
export function cpu_del_arbol(pid) {
  let total = 0;
  const pendientes = [pid];
  while (pendientes.length) {
    const p = pendientes.pop();
    total += ticks_de(p);
    pendientes.push(...hijos(p));
  }
  return total / HZ;
}
