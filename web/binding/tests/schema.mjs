// The part of JSON Schema (2020-12) that contract.schema.json uses, to hold answers to it: $ref to
// the file's own $defs, type, const, enum, properties, required, additionalProperties: false,
// items, minItems, maxItems, minimum, maximum and oneOf. validate() gives the faults found, each
// with the path of the value, or none.
import { readFileSync } from 'node:fs';

export const contract = JSON.parse(
  readFileSync(new URL('../contract.schema.json', import.meta.url), 'utf8'));

const known = new Set(['$schema', '$defs', '$ref', 'title', 'description', 'type', 'const', 'enum',
                       'properties', 'required', 'additionalProperties', 'items', 'minItems',
                       'maxItems', 'minimum', 'maximum', 'oneOf']);

function typeOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  if (typeof value === 'number') return Number.isInteger(value) ? 'integer' : 'number';
  return typeof value;
}

function check(schema, value, path, faults) {
  for (const word of Object.keys(schema)) {
    if (!known.has(word)) throw new Error(`schema: "${word}" is not read by this validator`);
  }
  if (schema.$ref) {
    const name = schema.$ref.replace('#/$defs/', '');
    if (!contract.$defs[name]) throw new Error(`schema: no definition ${schema.$ref}`);
    check(contract.$defs[name], value, path, faults);
  }
  const fault = (text) => faults.push(`${path}: ${text}`);
  if (schema.type) {
    const types = [].concat(schema.type);
    const type = typeOf(value);
    if (!types.includes(type) && !(type === 'integer' && types.includes('number'))) {
      fault(`${JSON.stringify(value)} is not of type ${types.join(' or ')}`);
      return;
    }
  }
  if ('const' in schema && value !== schema.const) fault(`is not ${JSON.stringify(schema.const)}`);
  if (schema.enum && !schema.enum.includes(value)) fault(`${JSON.stringify(value)} is not one of ${schema.enum}`);
  if (typeof value === 'number') {
    if ('minimum' in schema && value < schema.minimum) fault(`${value} < ${schema.minimum}`);
    if ('maximum' in schema && value > schema.maximum) fault(`${value} > ${schema.maximum}`);
  }
  if (Array.isArray(value)) {
    if ('minItems' in schema && value.length < schema.minItems) fault('too few items');
    if ('maxItems' in schema && value.length > schema.maxItems) fault('too many items');
    if (schema.items) value.forEach((item, i) => check(schema.items, item, `${path}[${i}]`, faults));
  }
  if (typeOf(value) === 'object') {
    for (const key of schema.required ?? []) {
      if (!Object.hasOwn(value, key)) fault(`lacks "${key}"`);
    }
    for (const [key, item] of Object.entries(value)) {
      const property = schema.properties?.[key];
      if (property) check(property, item, `${path}.${key}`, faults);
      else if (schema.additionalProperties === false) fault(`has "${key}", which is not allowed`);
    }
  }
  if (schema.oneOf) {
    const fits = schema.oneOf.map((choice) => validate(choice, value).length === 0);
    const count = fits.filter(Boolean).length;
    if (count !== 1) fault(`fits ${count} of the choices, not one`);
  }
}

export function validate(schema, value) {
  const faults = [];
  check(schema, value, '$', faults);
  return faults;
}
