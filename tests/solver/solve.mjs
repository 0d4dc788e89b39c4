// Solves the hydraulics of an EPANET input file with EPANET's own engine
// (the npm package epanet-js) and prints every link's flow, one
// "<link id> <flow>" per line, in the file's flow units.
//   node solve.mjs <network.inp>
import { Project, Workspace, LinkProperty } from "epanet-js";
import fs from "fs";

const input = process.argv[2];
if (!input) {
    console.error("usage: node solve.mjs <network.inp>");
    process.exit(2);
}
const ws = new Workspace();
await ws.loadModule();
const model = new Project(ws);
ws.writeFile("net.inp", fs.readFileSync(input));
model.open("net.inp", "net.rpt", "net.out");
model.solveH();
const links = model.getCount(2); // EN_LINKCOUNT
const lines = [];
for (let i = 1; i <= links; ++i)
    lines.push(`${model.getLinkId(i)} ${model.getLinkValue(i, LinkProperty.Flow)}`);
model.close();
console.log(lines.join("\n"));
