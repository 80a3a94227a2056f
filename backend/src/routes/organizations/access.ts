import type { Db } from "../../db/database.js";
import { forbidden, notFound } from "../../lib/http-error.js";
import { findOrganization, roleOf, type OrganizationRow, type OrgRole } from "../../repositories/organizations.js";

export interface Membership {
  organization: OrganizationRow;
  role: OrgRole;
}

/** An organisation that the user does not belong to is answered as missing. */
export function membershipOf(db: Db, orgId: string, userId: string): Membership {
  const organization = findOrganization(db, orgId);
  const role = organization ? roleOf(db, orgId, userId) : null;
  if (!organization || !role) throw notFound("Organización no encontrada");
  return { organization, role };
}

export function ownershipOf(db: Db, orgId: string, userId: string): Membership {
  const membership = membershipOf(db, orgId, userId);
  if (membership.role !== "owner") throw forbidden("Solo el dueño de la organización puede hacer esto");
  return membership;
}
